/*
 * Progress reporting goes through postep(), which hands out a process-wide progress dialog unless
 * g_postep names a replacement. PostepSkryptowany installs itself in g_postep when it is built and
 * restores the previous one when it is destroyed, so nested scripted instances unwind in reverse
 * order. A run calls start, then krok for each step, then koniec.
 */
#include "Postep.h"
#include <QApplication>
#include <QProgressDialog>
#include <memory>

namespace orven::okna {

namespace {

// The dialog shows after a short delay, so short runs do not flash it.
class PostepOkno : public Postep {
public:
    void start(const QString& tytul, int ile) override
    {
        m_dlg = std::make_unique<QProgressDialog>(tytul, QStringLiteral("Rezygnuj"), 0, ile,
                                                  QApplication::activeWindow());
        m_dlg->setWindowModality(Qt::ApplicationModal);
        m_dlg->setMinimumDuration(500);
        m_dlg->setValue(0);
    }
    bool krok(int zrobione, const QString& opis) override
    {
        // Without an earlier start there is no dialog, so the step is never cancelled.
        if (!m_dlg)
            return true;
        if (!opis.isEmpty())
            m_dlg->setLabelText(opis);
        m_dlg->setValue(zrobione);
        // Lets the dialog repaint and its Cancel click arrive while the run holds the event loop.
        QApplication::processEvents();
        return !m_dlg->wasCanceled();
    }
    void koniec() override { m_dlg.reset(); }

private:
    std::unique_ptr<QProgressDialog> m_dlg;
};

Postep* g_postep = nullptr;

} // namespace

Postep& postep()
{
    static PostepOkno okno;
    return g_postep ? *g_postep : okno;
}

Postep* ustawPostep(Postep* p)
{
    Postep* prev = g_postep;
    g_postep = p;
    return prev;
}

PostepSkryptowany::PostepSkryptowany(int przerwijPrzy)
    : m_przerwijPrzy(przerwijPrzy), m_poprzedni(ustawPostep(this)) { }

PostepSkryptowany::~PostepSkryptowany() { ustawPostep(m_poprzedni); }

void PostepSkryptowany::start(const QString& tytul, int ile)
{
    wywolania << QStringLiteral("start %1 %2").arg(tytul).arg(ile);
}

bool PostepSkryptowany::krok(int zrobione, const QString& opis)
{
    wywolania << QStringLiteral("krok %1 %2").arg(zrobione).arg(opis).trimmed();
    // With przerwijPrzy 3, steps 1 and 2 return true, and step 3 and later return false.
    return m_przerwijPrzy == 0 || zrobione < m_przerwijPrzy;
}

void PostepSkryptowany::koniec() { wywolania << QStringLiteral("koniec"); }

} // namespace orven::okna
