/*
 * Builds the program panel shared by the about box and the login window: a version label, a bold
 * description two points larger, and an engine label. The two labels come back through the
 * out-parameters so callers can fill them. OpiszWersje writes both texts. TAboutBox fills them
 * when built and again each time it is shown.
 */
#include "AboutBox.h"
#include "Dm_main.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QFrame* PanelProgramu(QWidget* parent, QLabel** l_ver, QLabel** l_udx)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QVBoxLayout(panel);
    *l_ver = new QLabel(panel);
    (*l_ver)->setObjectName("l_ver");
    auto* opis = new QLabel(QStringLiteral("Program dla Spółek wodnych"), panel);
    QFont f = opis->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    opis->setFont(f);
    *l_udx = new QLabel(panel);
    (*l_udx)->setObjectName("l_udx");
    pl->addWidget(*l_ver);
    pl->addWidget(opis);
    pl->addWidget(*l_udx);
    return panel;
}

void OpiszWersje(QLabel* l_ver, QLabel* l_udx)
{
    // Before DataModule1 exists the version part is left empty instead of reading through a null
    // pointer.
    l_ver->setText(QStringLiteral("Wersja: ") + (DataModule1 ? DataModule1->WersjaProgramu : QString()));
    l_udx->setText(QStringLiteral("UDX Engine: (") + QString::number(TDataModule1::WersjaUdx) + QStringLiteral(")"));
}

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner)
{
    setObjectName("AboutBox");
    setWindowTitle(QStringLiteral("O programie"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFrame* panel = PanelProgramu(this, &l_ver, &l_udx);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel);
    auto* bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(ok);
    bl->addStretch();
    lay->addLayout(bl);
    FormActivate();
}

void TAboutBox::FormActivate() { OpiszWersje(l_ver, l_udx); }

// Refreshing on every show picks up a version read after the box was built.
void TAboutBox::showEvent(QShowEvent* e)
{
    FormActivate();
    QDialog::showEvent(e);
}
