// orven-payload: packs OrvenInstall.DAT for the build.
//   orven-payload OUTPUT [SUBDIR/]NAME[:keep]=SOURCE ...
// ":keep" marks a file that an installation leaves alone when it exists already.
#include "Payload.h"
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

using namespace orven::instalator;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is the output path and every later one is a file entry; the output path
    // alone gives a valid payload with no entries.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: orven-payload OUTPUT [SUBDIR/]NAME[:keep]=SOURCE ...\n");
        return 2;
    }
    try {
        QList<PlikPakietu> pliki;
        for (const QString& a : args.mid(1)) {
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            // A missing "=" or an empty target before it is refused.
            if (eq <= 0)
                throw BladPakietu(QStringLiteral("bad entry: ") + a);
            QString cel = a.left(eq);
            const QString zrodlo = a.mid(eq + 1);
            PlikPakietu f;
            // ":keep" is removed before the target is split, so "data/a.ini:keep=a.ini" gives
            // subfolder data, name a.ini and Tryb 2.
            if (cel.endsWith(QLatin1String(":keep"))) {
                f.Tryb = TrybZachowaj;
                cel.chop(5);
            }
            // Only the first slash splits the target; anything after it, slashes included, becomes
            // the name, which zapiszPakiet then refuses.
            const qsizetype slash = cel.indexOf(QLatin1Char('/'));
            f.Podkatalog = slash < 0 ? QString() : cel.left(slash);
            f.Nazwa = slash < 0 ? cel : cel.mid(slash + 1);
            QFile src(zrodlo);
            if (!src.open(QIODevice::ReadOnly))
                throw BladPakietu(zrodlo + QStringLiteral(": ") + src.errorString());
            f.dane = src.readAll();
            pliki << f;
        }
        // QSaveFile writes to a temporary file and replaces the output only on commit, so any
        // error leaves an existing output as it was.
        QSaveFile out(args.first());
        if (!out.open(QIODevice::WriteOnly))
            throw BladPakietu(args.first() + QStringLiteral(": ") + out.errorString());
        zapiszPakiet(out, pliki);
        if (!out.commit())
            throw BladPakietu(args.first() + QStringLiteral(": ") + out.errorString());
    } catch (const BladPakietu& e) {
        std::fprintf(stderr, "orven-payload: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
