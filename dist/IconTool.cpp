// orven-icon: writes the program's icon as a PNG of one size, for the installed
// icon theme (the icon itself is drawn in code, see platform/ui/Program.h).
#include "platform/ui/Program.h"
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: orven-icon OUT.png SIZE\n");
        return 2;
    }
    bool ok = false;
    const int rozmiar = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || rozmiar < 16 || rozmiar > 1024) {
        std::fprintf(stderr, "orven-icon: bad size %s\n", argv[2]);
        return 2;
    }
    if (!orven::ui::obrazIkony(rozmiar).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "orven-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
