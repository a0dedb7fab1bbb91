#pragma once
// One document shown read-only from a list that is not the document register
// (the receivables view, the member card): cash and bank documents in the
// cash-document window, every other kind in the document window.
#include "common/Kontekst.h"
#include "platform/data/Firebird.h"
#include "window/UslugiPodsystemow.h"
#include <QDate>
#include <functional>

class QWidget;

namespace orven::dokumenty {

// The struct the other subsystems' windows hand over too.
using DokumentDoPokazania = orven::okna::DokumentDoPokazania;

// The cash-document window in show mode, once the cash registers provide one. It
// gets a reading transaction of its own: whatever it does with it at close, the
// caller's work is never committed by a window that only shows.
using OknoDokumentuKasowego
    = std::function<void(wspolne::Kontekst& k, QWidget* owner, Transaction& trs, const DokumentDoPokazania& d)>;
// PokazDokumentKasowy unless a test puts another one in.
OknoDokumentuKasowego& oknoDokumentuKasowego();
void PokazDokumentKasowy(wspolne::Kontekst& k, QWidget* owner, Transaction& trs, const DokumentDoPokazania& d);

// Shows the document modally and returns when its window has closed. Nothing of
// the caller's transaction is lent: the window reads in a transaction of its own,
// rolled back afterwards. An id below 1 shows nothing.
void PokazDokument(wspolne::Kontekst& k, QWidget* owner, const DokumentDoPokazania& d);
// The same for a caller that has only the connection (the member card until it
// asks through the window services): shown under a context of that connection.
void PokazDokument(QWidget* owner, Connection& c, const DokumentDoPokazania& d);

// The company's interest day and month in the given year; the year's first day
// when the company has none (the document is shown all the same).
QDate DomyslnaDataOdsetek(int rok, int dzien, int miesiac);

} // namespace orven::dokumenty
