// The installer's payload file: its table is checked before anything is written.
#include "FuzzInput.h"
#include "installer/Payload.h"
#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray b = orven::test::bytes(data, size);
    QBuffer buf(&b);
    buf.open(QIODevice::ReadOnly);
    try {
        for (const auto& p : orven::instalator::czytajTabele(buf))
            (void)orven::instalator::sprawdzNazwe(p.Nazwa, false);
    } catch (const orven::instalator::BladPakietu&) {
    }
    return 0;
}
