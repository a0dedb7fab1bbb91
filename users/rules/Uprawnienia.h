#pragma once
// The permission tree and a user's rights, without any window: the tree order key,
// building the editor's tree, reading and saving rights, the refused node's path.
#include "platform/data/Firebird.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orven::uzytkownicy {

// One row of UPRAWNIENIA_SCHEMAT.
struct WezelSchematu {
    int id = 0;
    int poziom = 0; // "LEVEL", the root 0
    int indeks = 0; // place among its siblings
    int rodzic = -1; // ID_PARENT, -1 for the root
    QString nazwa;
    QString def;
    QString defProsta;
    int program = 0;
    qint64 kol = 0; // tree order key
};

// Sum over the node and its ancestors up to six levels above it of
// (INDEKS + 1) * 100^(6 - LEVEL), for LEVEL 0..6.
qint64 kluczKolejnosci(const WezelSchematu& w, const QHash<int, WezelSchematu>& wszystkie);

// The nodes of one program with their keys, in tree order (equal keys by id).
QVector<WezelSchematu> uporzadkujSchemat(const QVector<WezelSchematu>& wszystkie, int program = 0);

// Every row of UPRAWNIENIA_SCHEMAT.
QVector<WezelSchematu> wczytajSchemat(SqlSession& s);

// A node of the editor's tree: the schema row it shows, its parent (index into the
// result, -1 for a root) and whether it is left expanded after loading.
struct WezelDrzewa {
    int wiersz = 0;
    int rodzic = -1;
    bool rozwiniety = false;
};

// Builds the tree from rows in tree order, as the editor loads it. A row deeper than
// the row before whose parent is not that row goes under its parent when that is
// already in the tree, and is left out otherwise.
QVector<WezelDrzewa> zbudujDrzewo(const QVector<WezelSchematu>& wiersze);

// UPR of the user's rows by node (ID_BAZY 0); a node without a row is absent.
QHash<int, int> wczytajUprawnienia(SqlSession& s, int idUzytkownika);

// Writes one row per node for the user (UPR 1 granted, 0 not), updating the rows that
// exist and adding the missing ones, in its own transaction committed at the end;
// on an error nothing is written and the error is thrown.
void zapiszUprawnienia(Connection& c, int idUzytkownika, const QVector<QPair<int, bool>>& stany);

// The permission-path query: every node of UPRAWNIENIA_SCHEMAT (ID_UPRAWNIENIA) with its
// own name (N1) and its ancestors' up to the seventh (N8), null where the chain ends.
QString sqlSciezekUprawnien();

// The names N1 .. N8 of one node's row of that query; empty when there is no such node.
QVector<QVariant> nazwySciezki(SqlSession& s, int idUprawnienia);

// The lines of the refused node's path from N1 (the node) .. N8 (its seventh
// ancestor), null where the chain ends: root first, each line two blanks further in.
QStringList liniSciezki(const QVector<QVariant>& n1DoN8);

} // namespace orven::uzytkownicy
