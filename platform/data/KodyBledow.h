#pragma once
// The engine's GDS codes the program reacts to, by name (DbError::gdsCode()):
// KodBledu::NaruszonyKlucz, not 335544665.

namespace orven::KodBledu {

enum Kod : long {
    KonfliktAktualizacji = 335544336, // update conflicts with concurrent update (deadlock)
    KonfliktBlokady = 335544345, // lock conflict on no wait transaction
    NieZerowe = 335544347, // validation error: NULL in a NOT NULL column
    DuplikatKlucza = 335544349, // unique index violated (older servers)
    PolaczenieOdrzucone = 335544421, // connection rejected by remote interface
    BazaZamknieta = 335544528, // database shutdown
    PolaczenieZerwane = 335544648, // connection lost to pipe server
    CzasBlokady = 335544510, // lock time-out on wait transaction
    Transliteracja = 335544565, // a character the column's set cannot hold
    NaruszonyKlucz = 335544665, // primary or unique key violated (Firebird 3)
    BladSieci = 335544721, // unable to complete network request to host
    BladNawiazaniaPolaczenia = 335544722, // failed to establish a connection
    BladOdczytuPolaczenia = 335544726, // error reading data from the connection
    BladZapisuPolaczenia = 335544727, // error writing data to the connection
    UtraconePolaczenie = 335544741, // connection lost to database
    PolaczenieZamkniete = 335544856, // connection shutdown (the server ends the attachment)
    TransakcjaWspolbiezna = 335544878, // concurrent transaction number
    ObcietyTekst = 335544914, // string right truncation
};

// Another transaction is writing the row: an update or lock conflict, or a lock wait that ran out.
inline bool wierszZajety(long kod)
{
    return kod == KonfliktAktualizacji || kod == KonfliktBlokady || kod == CzasBlokady || kod == TransakcjaWspolbiezna;
}

// The server went away or ended the attachment: not a refused operation, the connection is
// to be opened again.
inline bool polaczenieUtracone(long kod)
{
    return kod == BladSieci || kod == BladNawiazaniaPolaczenia || kod == BladOdczytuPolaczenia
        || kod == BladZapisuPolaczenia || kod == UtraconePolaczenie || kod == PolaczenieZamkniete
        || kod == PolaczenieZerwane || kod == BazaZamknieta;
}

} // namespace orven::KodBledu
