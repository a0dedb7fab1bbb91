#pragma once
// Every message, question and confirmation goes through one service, so a test
// can script the answers and read what was said.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace orven::ui {

enum class DlgType { Warning, Error, Information, Confirmation, Custom };
// Buttons and answers (the values a MessageDlg returns).
enum Button : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
using Buttons = QList<Button>;
// MessageBox flags (a subset of the Windows ones) and its answers IDOK.. IDNO.
enum BoxFlags : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40
};
enum BoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void showMessage(const QString& text) = 0;
    virtual int messageDlg(const QString& text, DlgType type, const Buttons& buttons) = 0;
    virtual int messageBox(const QString& text, const QString& caption, int flags) = 0;
    // A MessageDlg whose `detail` (the engine's own words, for whoever helps the user) is
    // shown only on request; a service that keeps no detail shows the text alone.
    virtual int detailedMessageDlg(const QString& text, const QString& detail, DlgType type, const Buttons& buttons)
    {
        (void)detail;
        return messageDlg(text, type, buttons);
    }
};

// The service in force (the real dialogs unless a test installed another).
MessageService& messages();
// Installs a service (nullptr restores the real one); returns the previous one.
MessageService* setMessageService(MessageService* s);

void ShowMessage(const QString& text);
int MessageDlg(const QString& text, DlgType type, const Buttons& buttons);
// With a detail shown on request; an empty detail shows as MessageDlg does.
int MessageDlg(const QString& text, const QString& detail, DlgType type, const Buttons& buttons);
int MessageBox(const QString& text, const QString& caption, int flags);

// A box shown over a given window rather than over whatever window the system calls
// active at that moment: one shown while another window is being deactivated may
// otherwise stay behind until the next input event. A message service that can place a
// box over a window (the real one does; a test double may, to see which window was asked for):
class MessageServiceOver {
public:
    virtual ~MessageServiceOver() = default;
    virtual int messageBoxOver(QWidget* parent, const QString& text, const QString& caption, int flags) = 0;
};

// MessageBox over `parent`'s window; a service that cannot place boxes shows it as MessageBox does.
int MessageBox(QWidget* parent, const QString& text, const QString& caption, int flags);

// The application's exception display: an error that escaped an action.
void ShowException(const QString& text);
void ShowException(const QString& text, const QString& detail);

// Modal windows: shown through one seam a test can drive.
class ModalSeam {
public:
    virtual ~ModalSeam() = default;
    virtual int exec(QDialog* dialog) = 0;
};
ModalSeam* setModalSeam(ModalSeam* s); // nullptr restores QDialog::exec
int execModal(QDialog* dialog);

// Test doubles ---------------------------------------------------------------

// Records every text and answers from a queue (default answer when the queue is empty).
class ScriptedMessages : public MessageService {
public:
    struct Entry {
        QString kind;
        QString text;
        QString caption;
        int answer = 0;
        QString detail {};
    };
    ScriptedMessages();
    ~ScriptedMessages() override; // restores the previous service
    void answer(int a) { m_answers << a; } // next question's answer (Button or BoxAnswer)
    int defaultAnswer = 0; // 0: Ok/Yes-like positive answer
    QList<Entry> entries;
    QStringList texts() const;
    QString last() const { return entries.isEmpty() ? QString() : entries.last().text; }
    void clear() { entries.clear(); }

    void showMessage(const QString& text) override;
    int messageDlg(const QString& text, DlgType type, const Buttons& buttons) override;
    int messageBox(const QString& text, const QString& caption, int flags) override;
    int detailedMessageDlg(const QString& text, const QString& detail, DlgType type, const Buttons& buttons) override;

private:
    int next(int positive);
    QList<int> m_answers;
    MessageService* m_prev;
};

// Hands each modal dialog to a handler instead of running a nested loop; the handler
// fills fields, clicks buttons and returns the dialog's result.
class ScriptedModal : public ModalSeam {
public:
    using Handler = std::function<int(QDialog*)>;
    ScriptedModal();
    ~ScriptedModal() override;
    void push(Handler h) { m_handlers << h; }
    int exec(QDialog* dialog) override;
    QStringList shown; // object names of the dialogs shown
private:
    QList<Handler> m_handlers;
    ModalSeam* m_prev;
};

} // namespace orven::ui
