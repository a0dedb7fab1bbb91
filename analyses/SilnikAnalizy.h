#pragma once
// The engine as the program's windows create it: the program version with the UDX
// engine number, program 4, UDX_SYS and UDX_WYN as the context's settings give them,
// graphic analyses drawn by the report library.
#include "analyses/rules/Dm_analizy.h"
#include "common/Kontekst.h"

#include <memory>

namespace orven::analizy {

// DbError "Brak połączenia z bazą UDX_SYS." without the context's UDX_SYS connection;
// a failure to connect escapes too.
std::unique_ptr<TDM_An> UtworzSilnik(const Kontekst& k, QObject* owner);

} // namespace orven::analizy
