/*
 * Lists the print definitions of one document in q_an, which is opened in the constructor on the
 * caller's session. A double click, Enter in the grid or the button sets Wybrano and accepts the
 * dialog. The caller then reads the chosen row from q_an.
 */
#include "Fm_wydruk_dok_udx.h"
#include "documents/rules/WydrukDokumentow.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::wspolne;

Tform_wydruk_dok_udx::Tform_wydruk_dok_udx(Kontekst& k, QWidget* owner, int ID_DOK, SqlSession* s)
    : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_wydruk_dok_udx"));
    setWindowTitle(QStringLiteral("Wydruk dokumentu"));
    q_an = new Dataset(this);
    q_an->setObjectName(QStringLiteral("q_an"));
    q_an->setSql(dokumenty::SqlDefinicjeWydrukuDokumentu());
    // The parameter is set before the session and before open(), so the first query already uses
    // this document.
    q_an->params().set("ID_DOK", ID_DOK);
    q_an->setSession(s);
    q_an->open();
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_an);
    DBGrid1->setColumns({{"OPIS", QStringLiteral("Dokument"), 420, false}});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->hide();
    // The dialog filters the grid's events, so Enter selects the row instead of being handled by
    // the grid.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { wybierz(); });
    BitBtn1 = new QPushButton(QStringLiteral("Wybierz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { wybierz(); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(460, 300);
}

void Tform_wydruk_dok_udx::wybierz()
{
    // Wybrano is set whatever q_an holds, so an empty list also closes the dialog as accepted.
    Wybrano = true;
    accept();
}

bool Tform_wydruk_dok_udx::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            wybierz();
            // Returning true consumes the key, so the grid does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
