#pragma once
// The engine as the program's windows create it: UDX_SYS and UDX_WYN as the context's
// settings give them, graphic analyses drawn by the report library.
#include "analyses/rules/Dm_analizy.h"
#include "common/Kontekst.h"

#include <memory>

namespace orven::analizy {

// The two databases from the context: its UDX_SYS connection's path and the UDX_WYN
// path of the settings, both with the UDX_SYS settings' server, protocol, user and
// password. DbError "Brak połączenia z bazą UDX_SYS." without the context's UDX_SYS connection.
PolaczeniaAnalizy PolaczeniaZKontekstu(const wspolne::Kontekst& k);

// A failure to connect escapes to the caller.
std::unique_ptr<TDM_An> UtworzSilnik(const wspolne::Kontekst& k, QObject* owner);

} // namespace orven::analizy
