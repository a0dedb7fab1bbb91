#pragma once
// The print queries of cash reports and bank statements: one document (with its
// postings) and a whole report with its documents. Fixed text, values bound.
#include <QString>

namespace orven::dokumenty {

QString SqlWydrukuDokumentuRaportu(); // :ID_DOK
QString SqlDekretowDokumentuRaportu(); // :ID_DOK
QString SqlWydrukuRaportu(); // :ID_RAPORT
QString SqlPozycjiWydrukuRaportu(); // :ID_RAPORT

} // namespace orven::dokumenty
