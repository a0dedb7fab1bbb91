/*
 * Installs the registry's drukujPrzezAnalize service. It creates a print engine for the context,
 * shows and swallows a creation failure, and otherwise prints the document through the given
 * analysis.
 */
#include "analyses/OknaUslugi.h"
#include "analyses/DrukDokumentuUdx.h"
#include "analyses/SilnikAnalizy.h"
#include "analyses/rules/Dm_analizy.h"
#include "platform/ui/Messages.h"
#include "window/RejestrOkien.h"
#include <memory>

using namespace orven::wspolne;

namespace orven::analizy {

void zarejestrujUslugi(okna::RejestrOkien& r)
{
    r.uslugi().drukujPrzezAnalize
        = [](QWidget*, Kontekst& k, Transaction& tr, int idDok, int idAn, int idAnRaport, bool bezPodgladu) {
              std::unique_ptr<analizy::TDM_An> an;
              try {
                  an = analizy::UtworzSilnikDruku(k, nullptr);
              } catch (const std::exception& e) {
                  ui::ShowException(QString::fromUtf8(e.what()));
                  return;
              }
              // Failures while printing are not caught here, and the engine is destroyed when the
              // lambda returns.
              analizy::DrukujPrzezAnalize(*an, tr, idDok, idAn, idAnRaport, bezPodgladu);
          };
}

} // namespace orven::analizy
