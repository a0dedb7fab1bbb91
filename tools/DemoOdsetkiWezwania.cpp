/*
 * Reads each active company with its current period in one short transaction. Then, for every open
 * period, it runs the interest generation and the reminder or demand-letter generation. Each run
 * gets its own UnitOfWork and adds its document count to the summary. A run is generated only when
 * its sprawdz returns no message.
 */
#include "tools/DemoOdsetkiWezwania.h"
#include "documents/rules/GenerowanieOdsetek.h"
#include "documents/rules/GenerowanieWezwan.h"
#include "registers/rules/Okresy.h"
#include <QVector>

using namespace orven::rejestry;

namespace orven::schemat {

DemoDunningSummary addDemoInterestAndReminders(Connection& c, const QDate& today)
{
    Transaction tr(c);
    tr.start();
    Query q(tr, QStringLiteral("SELECT ID_SPOLKI FROM SPOLKI WHERE AKTYWNA = 1 ORDER BY ID_SPOLKI"));
    QVector<std::pair<int, int>> spolki;
    for (const Row& r : q.fetchAll().rows)
        spolki.append({r.value(0).toInt(), BiezacyOkresSpolki(tr, r.value(0).toInt(), today)});
    tr.commit();

    DemoDunningSummary s;
    dokumenty::GenerowanieOdsetek odsetki(c);
    dokumenty::GenerowanieWezwan wezwania(c);
    for (int i = 0; i < spolki.size(); ++i) {
        const auto [spolka, okres] = spolki[i];
        if (okres == 0)
            continue;
        const dokumenty::OkresGenerowania o = dokumenty::WczytajOkresGenerowania(c, spolka, okres);
        if (!o.znaleziono || o.zamkniety)
            continue;
        // As at today: what the contribution run left unpaid past its payment date.
        const QDate data = qBound(o.dataOd, today, o.dataDo);

        dokumenty::ParametryOdsetek po;
        po.idSpolki = spolka;
        po.idOkres = okres;
        po.dataWp = data;
        po.dataPlatnosci = data.addDays(14);
        if (odsetki.sprawdz(po).isEmpty()) {
            UnitOfWork u(c);
            s.interest += odsetki.generuj(u, po).dokumenty;
            u.commit();
        }

        dokumenty::ParametryWezwan pw;
        pw.idSpolki = spolka;
        pw.idOkres = okres;
        // Odd positions in the company list get demand letters and even ones get reminders.
        // Skipped companies still take up a position.
        pw.wezwania = i % 2 == 1;
        pw.dataDok = data;
        pw.dataPlatnosci = data.addDays(7);
        pw.ilDni = 14;
        pw.dzis = today;
        const auto szablony = wezwania.szablony(pw.wezwania);
        // Uses the first template of the chosen kind, or 0 when there is none.
        pw.idDekret = szablony.id.isEmpty() ? 0 : szablony.id.front();
        if (wezwania.sprawdz(pw).isEmpty()) {
            UnitOfWork u(c);
            (pw.wezwania ? s.demandLetters : s.reminders) += wezwania.generuj(u, pw).dokumenty;
            u.commit();
        }
    }
    return s;
}

} // namespace orven::schemat
