/*
 * Implements the message functions over a replaceable MessageService and a replaceable ModalSeam.
 * By default, WidgetMessages builds QMessageBox dialogs and DirectModal runs them with exec.
 * ScriptedMessages and ScriptedModal swap themselves in on construction, record what would have
 * been shown, and answer from queues. Every widget box passes through execModal, which fits the
 * dialog to its caption before running it. Clicked buttons map back to Button values or to the ID
 * answers of the MB_ flags. A box closed without a click yields the negative choice.
 */
#include "Messages.h"
#include "Style.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace orven::ui {

namespace {

// Custom, and any value the switch does not list, falls back to the application name.
QString captionFor(DlgType t)
{
    switch (t) {
    case DlgType::Warning: return QStringLiteral("Ostrzeżenie");
    case DlgType::Error: return QStringLiteral("Błąd");
    case DlgType::Information: return QStringLiteral("Informacja");
    case DlgType::Confirmation: return QStringLiteral("Potwierdzenie");
    case DlgType::Custom: break;
    }
    return QApplication::applicationName();
}

QString buttonText(Button b)
{
    switch (b) {
    case Ok: return QStringLiteral("OK");
    case Cancel: return QStringLiteral("Anuluj");
    case Abort: return QStringLiteral("Przerwij");
    case Retry: return QStringLiteral("Ponów");
    case Ignore: return QStringLiteral("Ignoruj");
    case Yes: return QStringLiteral("Tak");
    case No: return QStringLiteral("Nie");
    }
    return {};
}

// A message box sizes itself to its text and buttons and fixes that size when shown:
// a short text would have the title bar cut its caption. An empty item as wide as the
// caption needs, laid over the buttons' row, widens it without adding height.
void poszerzDoTytulu(QMessageBox& box)
{
    // When the layout is not a grid, or has no button box, the box is left at its own size.
    auto* siatka = qobject_cast<QGridLayout*>(box.layout());
    auto* przyciski = box.findChild<QDialogButtonBox*>();
    if (!siatka || !przyciski || siatka->indexOf(przyciski) < 0)
        return;
    int wiersz = 0, kolumna = 0, wierszy = 0, kolumn = 0;
    siatka->getItemPosition(siatka->indexOf(przyciski), &wiersz, &kolumna, &wierszy, &kolumn);
    const QMargins m = siatka->contentsMargins();
    // The width the caption needs, as szerokoscNaTytul gives it, less the grid's left and right
    // margins, since the spacer sits inside them.
    const int szerokosc = szerokoscNaTytul(box.windowTitle()) - m.left() - m.right();
    siatka->addItem(new QSpacerItem(szerokosc, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), wiersz, 0, 1,
                    siatka->columnCount());
}

// Each widget box passes through here: first widened to its caption, then run through the current
// modal seam.
int pokaz(QMessageBox& box)
{
    poszerzDoTytulu(box);
    return execModal(&box);
}

class WidgetMessages : public MessageService, public MessageServiceOver {
public:
    void showMessage(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        pokaz(box);
    }

    int messageDlg(const QString& text, DlgType type, const Buttons& buttons) override
    {
        return detailedMessageDlg(text, {}, type, buttons);
    }

    int detailedMessageDlg(const QString& text, const QString& detail, DlgType type, const Buttons& buttons) override
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (type) {
        case DlgType::Warning: icon = QMessageBox::Warning; break;
        case DlgType::Error: icon = QMessageBox::Critical; break;
        case DlgType::Information: icon = QMessageBox::Information; break;
        case DlgType::Confirmation: icon = QMessageBox::Question; break;
        case DlgType::Custom: break;
        }
        QMessageBox box(icon, captionFor(type), text, QMessageBox::NoButton, QApplication::activeWindow());
        if (!detail.isEmpty())
            box.setDetailedText(detail);
        // Cancel and No get the reject role; every other button gets the accept role.
        QHash<QAbstractButton*, Button> map;
        for (Button b : buttons)
            map.insert(box.addButton(buttonText(b),
                                     b == Cancel || b == No ? QMessageBox::RejectRole : QMessageBox::AcceptRole),
                       b);
        pokaz(box);
        if (auto* clicked = box.clickedButton(); clicked && map.contains(clicked))
            return map.value(clicked);
        // Reached when no mapped button was clicked. The fallback is Cancel if offered, else No,
        // else Ok; for example, {Yes, No} closed returns No.
        return buttons.contains(Cancel) ? Cancel : (buttons.contains(No) ? No : Ok);
    }

    int messageBox(const QString& text, const QString& caption, int flags) override
    {
        return messageBoxOver(QApplication::activeWindow(), text, caption, flags);
    }

    int messageBoxOver(QWidget* parent, const QString& text, const QString& caption, int flags) override
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The high four flag bits choose the icon and the low four choose the buttons. Unlisted
        // icon bits leave no icon.
        switch (flags & 0xF0) {
        case MB_ICONERROR: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONWARNING: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        }
        // The parent's top-level window owns the box, so any widget inside a window can be passed.
        QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent ? parent->window() : nullptr);
        QList<QPair<QAbstractButton*, int>> map;
        auto add
            = [&](const QString& t, QMessageBox::ButtonRole r, int id) { map << qMakePair(box.addButton(t, r), id); };
        switch (flags & 0x0F) {
        case MB_OKCANCEL:
            add("OK", QMessageBox::AcceptRole, IDOK);
            add("Anuluj", QMessageBox::RejectRole, IDCANCEL);
            break;
        case MB_YESNOCANCEL:
            add("Tak", QMessageBox::YesRole, IDYES);
            add("Nie", QMessageBox::NoRole, IDNO);
            add("Anuluj", QMessageBox::RejectRole, IDCANCEL);
            break;
        case MB_YESNO:
            add("Tak", QMessageBox::YesRole, IDYES);
            add("Nie", QMessageBox::NoRole, IDNO);
            break;
        default: add("OK", QMessageBox::AcceptRole, IDOK); break;
        }
        // Raised and activated before its loop: a window manager may otherwise keep it
        // behind until the next input event.
        poszerzDoTytulu(box);
        box.show();
        box.raise();
        box.activateWindow();
        execModal(&box);
        for (auto& [b, id] : map)
            if (b == box.clickedButton())
                return id;
        // Closed without a click: IDNO for a Yes/No box, IDCANCEL for every other, including a
        // plain OK box.
        return (flags & 0x0F) == MB_YESNO ? IDNO : IDCANCEL;
    }
};

class DirectModal : public ModalSeam {
public:
    int exec(QDialog* d) override { return d->exec(); }
};

// The service and seam pointers start at these instances, and the setters never store null.
WidgetMessages g_widgetMessages;
MessageService* g_messages = &g_widgetMessages;
DirectModal g_directModal;
ModalSeam* g_modal = &g_directModal;

} // namespace

MessageService& messages() { return *g_messages; }

MessageService* setMessageService(MessageService* s)
{
    MessageService* prev = g_messages;
    // Null restores the widget service. The previous service is returned so the caller can put it
    // back.
    g_messages = s ? s : &g_widgetMessages;
    return prev;
}

void ShowMessage(const QString& text) { g_messages->showMessage(text); }
int MessageDlg(const QString& text, DlgType type, const Buttons& buttons)
{
    return g_messages->messageDlg(text, type, buttons);
}
int MessageDlg(const QString& text, const QString& detail, DlgType type, const Buttons& buttons)
{
    // An empty detail takes the plain path, so a service sees the same call as from the overload
    // without detail.
    if (detail.isEmpty())
        return g_messages->messageDlg(text, type, buttons);
    return g_messages->detailedMessageDlg(text, detail, type, buttons);
}
int MessageBox(const QString& text, const QString& caption, int flags)
{
    return g_messages->messageBox(text, caption, flags);
}
int MessageBox(QWidget* parent, const QString& text, const QString& caption, int flags)
{
    // A scripted service that knows no windows records the box as any other.
    if (auto* nad = dynamic_cast<MessageServiceOver*>(g_messages))
        return nad->messageBoxOver(parent, text, caption, flags);
    return g_messages->messageBox(text, caption, flags);
}

void ShowException(const QString& text) { g_messages->messageDlg(text, DlgType::Error, {Ok}); }
// Goes through MessageDlg, so an exception with an empty detail shows as a plain error box.
void ShowException(const QString& text, const QString& detail) { MessageDlg(text, detail, DlgType::Error, {Ok}); }

ModalSeam* setModalSeam(ModalSeam* s)
{
    ModalSeam* prev = g_modal;
    g_modal = s ? s : &g_directModal;
    return prev;
}

int execModal(QDialog* dialog)
{
    // A picker narrower than its caption would have the title bar cut it.
    dopasujDoTytulu(dialog);
    return g_modal->exec(dialog);
}

// ---------------------------------------------------------------------------

ScriptedMessages::ScriptedMessages() : m_prev(setMessageService(this)) { }
// Restores the service this one replaced, so nested instances must be destroyed in reverse order
// of creation.
ScriptedMessages::~ScriptedMessages() { setMessageService(m_prev == this ? nullptr : m_prev); }

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto& e : entries)
        out << e.text;
    return out;
}

// Queued answers come first, each used once. Then defaultAnswer if it is not zero, else the call's
// positive answer.
int ScriptedMessages::next(int positive)
{
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return defaultAnswer ? defaultAnswer : positive;
}

void ScriptedMessages::showMessage(const QString& text) { entries << Entry {"ShowMessage", text, {}, 0}; }

int ScriptedMessages::messageDlg(const QString& text, DlgType type, const Buttons& buttons)
{
    return detailedMessageDlg(text, {}, type, buttons);
}

int ScriptedMessages::detailedMessageDlg(const QString& text, const QString& detail, DlgType, const Buttons& buttons)
{
    // With no queue and defaultAnswer zero, buttons {Yes, No} answer Yes, and {Ok, Cancel} answer
    // Ok.
    int a = next(buttons.contains(Yes) ? Yes : Ok);
    entries << Entry {"MessageDlg", text, {}, a, detail};
    return a;
}

int ScriptedMessages::messageBox(const QString& text, const QString& caption, int flags)
{
    // Yes/No and Yes/No/Cancel boxes answer IDYES by default; every other box answers IDOK.
    int positive = ((flags & 0x0F) == MB_YESNO || (flags & 0x0F) == MB_YESNOCANCEL) ? IDYES : IDOK;
    int a = next(positive);
    entries << Entry {"MessageBox", text, caption, a};
    return a;
}

// Same swap as ScriptedMessages: installed for its lifetime, restoring the seam it replaced.
ScriptedModal::ScriptedModal() : m_prev(setModalSeam(this)) { }
ScriptedModal::~ScriptedModal() { setModalSeam(m_prev == this ? nullptr : m_prev); }

int ScriptedModal::exec(QDialog* dialog)
{
    // The name is recorded before answering, so a dialog with no handler left still appears in
    // shown and returns Rejected.
    shown << dialog->objectName();
    if (m_handlers.isEmpty())
        return QDialog::Rejected;
    Handler h = m_handlers.takeFirst();
    return h(dialog);
}

} // namespace orven::ui
