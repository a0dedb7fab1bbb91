/*
 * A tool dialog telling the user an operation was refused. It lists the path of the refused
 * permission node from the root down, read once in the constructor.
 */
#include "users/Fm_upr_show.h"
#include "users/rules/Uprawnienia.h"
#include "platform/data/ReadTransaction.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::wspolne;

Tform_upr_show::Tform_upr_show(Kontekst& k, QWidget* owner, int id) : QDialog(owner), IdUprawnienia(id)
{
    setObjectName("form_upr_show");
    setWindowTitle(QStringLiteral("Brak uprawnienia"));
    setWindowFlags(windowFlags() | Qt::Tool);
    auto* naglowek = new QLabel(QStringLiteral("Brak uprawnień na wykonanie operacji !!!"), this);
    QFont f = naglowek->font();
    f.setBold(true);
    naglowek->setFont(f);
    m_sciezka = new QPlainTextEdit(this);
    m_sciezka->setObjectName("m_sciezka");
    m_sciezka->setReadOnly(true);
    bt_zamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    bt_zamknij->setObjectName("bt_zamknij");
    connect(bt_zamknij, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(naglowek);
    lay->addWidget(m_sciezka, 1);
    lay->addWidget(bt_zamknij, 0, Qt::AlignHCenter);
    resize(360, 200);

    m_sciezka->clear();
    // Without a connection in k.orven, the path box stays empty and only the heading shows.
    if (!k.orven)
        return;
    ReadTransaction odczyt(*k.orven);
    // The names run from the node up to its ancestors; liniSciezki turns them into root-first,
    // indented lines.
    const QVector<QVariant> nazwy = uzytkownicy::nazwySciezki(odczyt.transaction(), id);
    m_sciezka->setPlainText(uzytkownicy::liniSciezki(nazwy).join(QLatin1Char('\n')));
}
