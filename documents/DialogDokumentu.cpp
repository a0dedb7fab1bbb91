#include "documents/DialogDokumentu.h"
#include "platform/ui/Messages.h"
#include <QLineEdit>

using namespace orven::wspolne;

namespace orven::dokumenty {

DialogDokumentu::DialogDokumentu(Kontekst& k, QWidget* owner)
    : DialogEdycji(k, owner, QStringLiteral("DOK"), QStringLiteral("ID_DOK"))
{
}

void DialogDokumentu::StronaDokumentu::komunikat(const QString& tekst)
{
    if (tekst == EdycjaRekordu::tekstZmienione() && m_okno.m_dok.idDok == 0)
        return;
    ui::ShowMessage(tekst);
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
