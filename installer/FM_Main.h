#pragma once
// "Orven Install": the four-page wizard (welcome, agreement, target folder,
// confirmation) that runs the installation.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    int Krok = 0; // visible page, 0 to 3
    QString PlikPakietu; // OrvenInstall.DAT beside the installer, else where it is installed

    QWidget* p_strona[4];
    // page 0
    QPushButton* btn_anuluj0;
    QPushButton* btn_next0;
    // page 1
    QPlainTextEdit* m_umowa;
    QCheckBox* cbx_lic;
    QPushButton* btn_anuluj1;
    QPushButton* btn_prev1;
    QPushButton* btn_next1;
    // page 2
    QLineEdit* e_path;
    QPushButton* BitBtn2; // "Wybierz ..."
    QCheckBox* cbx_skr_pulpit;
    QCheckBox* cbx_skr_menu;
    QCheckBox* cbx_ini;
    QPushButton* btn_prev2;
    QPushButton* btn_next2;
    QPushButton* btn_anuluj2;
    // page 3
    QLabel* l_og;
    QProgressBar* pb_og;
    QPushButton* btn_zainstaluj;
    QPushButton* btn_anuluj3;
    QPushButton* btn_prev3;

public slots:
    void btn_next1Click();
    void btn_prevClick();
    void BitBtn1Click();
    void cbx_licClick();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* e) override; // FormShow

private:
    void budujStrony();
    void budujPowitanie();
    void budujUmowe();
    void budujKatalog();
    void budujPotwierdzenie();
    void polaczAkcje();
    void FormShow();
    void pokazStrone(int krok);
    void Instaluj();

    QStackedLayout* m_strony;
    qint64 m_dzielnik = 1; // progress in units the bar's int range holds
};
