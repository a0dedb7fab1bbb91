#pragma once
// The parcel register as a clerk sees it: shown, its first screen painted and the
// companies' sums that follow that screen read.
#include "registers/Fm_dzialki.h"
#include <QTest>

namespace orven::test {

inline bool pokazZSumami(Tform_dzialki& okno)
{
    okno.show();
    return QTest::qWaitFor(
        [&] { return okno.q_spolki->isEmpty() || !okno.q_spolki->value(QStringLiteral("SUMA_POW")).isNull(); });
}

} // namespace orven::test
