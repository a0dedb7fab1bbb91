/*
 * Holds the steps both document windows share: the edit dialog bound to table DOK by ID_DOK, a
 * message filter for documents not yet saved, and helpers that turn the whole form or single
 * fields display-only.
 */
#include "documents/DialogDokumentu.h"
#include "platform/ui/Messages.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace orven::wspolne;

namespace orven::dokumenty {

DialogDokumentu::DialogDokumentu(Kontekst& k, QWidget* owner)
    : DialogEdycji(k, owner, QStringLiteral("DOK"), QStringLiteral("ID_DOK"))
{
    rezygnujKlawiszem();
}

void DialogDokumentu::StronaDokumentu::komunikat(const QString& tekst)
{
    // A changed-record message is dropped only for a document whose idDok is 0; every other text
    // is shown.
    if (tekst == EdycjaRekordu::tekstZmienione() && m_okno.m_dok.idDok == 0)
        return;
    ui::ShowMessage(tekst);
}

void DialogDokumentu::tylkoDoPrzegladania(QPushButton* zapisz, QPushButton* rezygnuj, const QString& tytul)
{
    // findChildren reaches every nested line edit and combo box, not just the direct children.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setReadOnly(true);
    for (QComboBox* c : findChildren<QComboBox*>())
        c->setEnabled(false);
    zapisz->setText(QStringLiteral("Zamknij"));
    rezygnuj->hide();
    setWindowTitle(tytul);
}

QString DialogDokumentu::dokumentZablokowany()
{
    return QStringLiteral("Dokument zablokowany przez innego użytkownika.");
}

QLineEdit* DialogDokumentu::tylkoDoOdczytu(QLineEdit* e)
{
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace orven::dokumenty
