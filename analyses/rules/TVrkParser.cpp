/*
 * Tokenises and evaluates rule expressions. Tokenizuj turns the text, once per parser, into a
 * symbol list of numbers, quoted texts, names, operators, brackets, separators and comparisons,
 * then refreshes each declared variable through WartoscZmiennej. Evaluation converts a token range
 * to postfix order with an operator stack, evaluating each function call on the spot by recursing
 * into its argument ranges, and folds the postfix list with dzialanie. IF conditions are split at
 * their top-level comparison by Warunek and judged with porownaj and the null rules. Numbered
 * errors go through Blad, which records code, text and symbol before throwing; arithmetic and
 * conversion failures throw TVrkBladObliczen, and Rozbierz, Oblicz and ObliczPodwyrazenie turn
 * both into TVrkParserException.
 */
#include "analyses/rules/TVrkParser.h"
#include "analyses/rules/TVRK_Maska.h"
#include "analyses/rules/TVrkBladObliczen.h"
#include "platform/data/Value.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace orven::analizy {

namespace {

// Appended, followed by the expression text, to the messages of failures that have no error
// number, in Oblicz and ObliczPodwyrazenie.
const QString kWyrazenie = QStringLiteral("\nWyrażenie: ");
const QString kDzieleniePrzezZero = QStringLiteral("Dzielenie przez zero");
const QString kNieprawidlowaOperacja = QStringLiteral("Nieprawidłowa operacja zmiennoprzecinkowa.");
const QString kNaruszeniePamieci = QStringLiteral("Błąd naruszenia pamięci");
const QString kPrzepelnienie = QStringLiteral("Przepełnienie zmiennoprzecinkowe.");

// Function calls nest by recursion; beyond this depth the evaluation stops with the
// internal-fault text instead of running out of stack.
constexpr int kMaksPoziom = 128;

// These numbers tie the names in kFunkcje to the cases of WykonajFunkcje; several names may share
// one number and so one behaviour.
enum NrFunkcji : int { F_JEZELI, F_POTEGA, F_ZAOKR, F_LICZBA, F_TEKST, F_MASKA, F_IFNULL, F_VRKB };

struct OpisFunkcji {
    const char16_t* nazwa;
    NrFunkcji nr;
    int argumenty;
};

// Entries are upper case because lookups compare exactly against a name already passed through
// NaWielkieLitery; aliases carry the same argument count as their partner.
const OpisFunkcji kFunkcje[] = {
    {u"JEŻELI", F_JEZELI, 3},    {u"IF", F_JEZELI, 3},   {u"POTĘGA", F_POTEGA, 2}, {u"POWER", F_POTEGA, 2},
    {u"ZAOKR", F_ZAOKR, 2},      {u"ROUND", F_ZAOKR, 2}, {u"LICZBA", F_LICZBA, 1}, {u"TEKST", F_TEKST, 1},
    {u"MASKA", F_MASKA, 2},      {u"MASK", F_MASKA, 2},  {u"IFNULL", F_IFNULL, 2}, {u"ISNULL", F_IFNULL, 2},
    {u"VRK_BARCODE", F_VRKB, 2}, {u"VRKB", F_VRKB, 2},
};

// Linear search returning the first entry with exactly this name, so callers must upper-case first
// (czytajNazwe, LiczbaParametrow and WykonajFunkcje do); nullptr for an unknown name.
const OpisFunkcji* znajdzFunkcje(const QString& nazwaWielka)
{
    for (const auto& f : kFunkcje)
        if (nazwaWielka == QStringView(f.nazwa))
            return &f;
    return nullptr;
}

// First entry with this number gives the count, which is enough because aliases agree; 0 for a
// number not in the table.
int liczbaArgumentow(int nr)
{
    for (const auto& f : kFunkcje)
        if (f.nr == nr)
            return f.argumenty;
    return 0;
}

// Paired by position: the lower-case letter at index k upper-cases to the letter at index k of the
// second table. Both hold nine letters, and the length 9 is passed explicitly to char_traits::find
// so the terminator is never matched.
constexpr char16_t kMaleLitery[] = u"ąćęłńóśźż";
constexpr char16_t kWielkieLitery[] = u"ĄĆĘŁŃÓŚŹŻ";

// Only these characters end a name in czytajNazwe; digits, commas and quotes do not, so "A1" or
// "x,y" are read as single names.
bool konczyNazwe(QChar c)
{
    switch (c.unicode()) {
    case u'(':
    case u' ':
    case u')':
    case u'+':
    case u'-':
    case u'/':
    case u'*':
    case u'^':
    case u'=':
    case u'<':
    case u'>':
    case u'!':
    case u';': return true;
    default: return false;
    }
}

bool czyCyfra(QChar c) { return c >= u'0' && c <= u'9'; }

// Any name of at least four characters beginning with NULL in any case ("null", "NullX") reads as
// null; wartoscSymbolu checks this before the declared variables, so a declared variable named
// that way is never read.
bool czyNazwaNull(const QString& nazwa)
{
    return nazwa.size() >= 4 && nazwa.startsWith(QLatin1String("NULL"), Qt::CaseInsensitive);
}

// Null, the empty value and empty text all count as null in the comparisons of Warunek.
bool jakNull(const TVrkWartosc& w)
{
    return w.czyNull() || w.czyPusta() || (w.czyTekst() && w.tekstSurowy().isEmpty());
}

// Empty text becomes null before it is pushed for evaluation, so with the null rule of + the sum
// "ab" + "" gives null, not "ab".
TVrkWartosc naStos(TVrkWartosc w)
{
    if (w.czyTekst() && w.tekstSurowy().isEmpty())
        return TVrkWartosc::null();
    return w;
}

// Integers, amounts and the empty value keep exact arithmetic among themselves.
bool dokladna(const TVrkWartosc& w)
{
    // Such pairs are combined in 64-bit integers (or ten-thousandths) rather than doubles in
    // dzialanie and porownaj.
    return w.czyCalkowita() || w.rodzaj() == TVrkWartosc::Rodzaj::Waluta || w.czyPusta();
}

// Amounts are already kept in ten-thousandths; integers are scaled to match, so 3 becomes 30000,
// and the empty value counts as 0. A scaling that overflows 64 bits fails with the overflow text.
std::int64_t wJednostkach(const TVrkWartosc& w) // in ten-thousandths
{
    if (w.rodzaj() == TVrkWartosc::Rodzaj::Waluta)
        return w.calkowitaSurowa();
    if (w.czyPusta())
        return 0;
    std::int64_t r = 0;
    if (__builtin_mul_overflow(w.calkowitaSurowa(), std::int64_t(10000), &r))
        throw TVrkBladObliczen(kPrzepelnienie);
    return r;
}

// Every floating result passes here: NaN fails as an invalid operation and infinity as an
// overflow, so neither ever reaches a value.
TVrkWartosc wynikRzeczywisty(double r)
{
    if (std::isnan(r))
        throw TVrkBladObliczen(kNieprawidlowaOperacja);
    if (std::isinf(r))
        throw TVrkBladObliczen(kPrzepelnienie);
    return TVrkWartosc(r);
}

// + - * / on two values; nullopt where the pair cannot be combined.
std::optional<TVrkWartosc> dzialanie(char16_t op, const TVrkWartosc& l, const TVrkWartosc& p)
{
    using R = TVrkWartosc::Rodzaj;
    // For + and - a null side makes the result null rather than an error.
    if (op == u'+' || op == u'-') {
        if (l.czyNull() || p.czyNull())
            return TVrkWartosc::null();
        // Concatenation only when at least one side is text and neither side is anything other
        // than text or empty; "A" + 1 falls through to the numeric paths.
        if (op == u'+' && (l.czyTekst() || p.czyTekst()) && (l.czyTekst() || l.czyPusta())
            && (p.czyTekst() || p.czyPusta()))
            return TVrkWartosc(l.tekstSurowy() + p.tekstSurowy());
        // Exact arithmetic: an amount on either side makes the whole sum an amount in
        // ten-thousandths, e.g. 2 + amount 0.5 gives 20000 + 5000 = 25000.
        if (dokladna(l) && dokladna(p)) {
            if (l.rodzaj() == R::Waluta || p.rodzaj() == R::Waluta) {
                std::int64_t r = 0;
                const bool przepelnienie = op == u'+' ? __builtin_add_overflow(wJednostkach(l), wJednostkach(p), &r)
                                                      : __builtin_sub_overflow(wJednostkach(l), wJednostkach(p), &r);
                if (przepelnienie)
                    throw TVrkBladObliczen(kPrzepelnienie);
                return TVrkWartosc::waluta(r);
            }
            // Plain integer sum; on 64-bit overflow the pair is recomputed in doubles instead of
            // failing, so the largest int64 plus 1 gives a double near 9.22e18.
            std::int64_t r = 0;
            const bool przepelnienie = op == u'+'
                ? __builtin_add_overflow(l.calkowitaSurowa(), p.calkowitaSurowa(), &r)
                : __builtin_sub_overflow(l.calkowitaSurowa(), p.calkowitaSurowa(), &r);
            if (przepelnienie) {
                const double a = double(l.calkowitaSurowa()), b = double(p.calkowitaSurowa());
                return TVrkWartosc(op == u'+' ? a + b : a - b);
            }
            // The result narrows to int only when neither side is 64-bit and it fits: two int
            // operands of 2000000000 give 4000000000 as a 64-bit value.
            const bool szeroka = l.rodzaj() == R::Calkowita64 || p.rodzaj() == R::Calkowita64;
            if (!szeroka && r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max())
                return TVrkWartosc(int(r));
            return TVrkWartosc(r);
        }
        // Remaining pairs go through their numeric form; if either side has none, nullopt makes
        // obliczPostfiks report a type mismatch.
        const auto a = l.jakoLiczba();
        const auto b = p.jakoLiczba();
        if (!a || !b)
            return std::nullopt;
        const double r = op == u'+' ? *a + *b : *a - *b;
        // A date moved by a number of days stays a date; two dates give days.
        if (l.czyData() != p.czyData() && (l.czyData() || op == u'+')) {
            // Called only for its NaN and infinity checks before the sum is turned into a date.
            wynikRzeczywisty(r);
            return TVrkWartosc(TVrkWartosc::dataZDnia(r));
        }
        return wynikRzeczywisty(r);
    }

    // Unlike + and -, multiplication and division with a null side are uncombinable and end in a
    // type-mismatch error.
    if (l.czyNull() || p.czyNull())
        return std::nullopt;
    const auto a = l.jakoLiczba();
    const auto b = p.jakoLiczba();
    if (!a || !b)
        return std::nullopt;
    if (op == u'*')
        return wynikRzeczywisty(*a * *b);
    // 0/0 reports an invalid operation, any other division by zero reports division by zero.
    if (*b == 0)
        throw TVrkBladObliczen(*a == 0 ? kNieprawidlowaOperacja : kDzieleniePrzezZero);
    return wynikRzeczywisty(*a / *b);
}

int znak(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Order of two values that are not null; nullopt where they cannot be compared.
std::optional<int> porownaj(const TVrkWartosc& l, const TVrkWartosc& p)
{
    // Two texts: identical ones are equal at once, other pairs are ordered by comparePolish.
    if (l.czyTekst() && p.czyTekst()) {
        if (l.tekstSurowy() == p.tekstSurowy())
            return 0;
        return comparePolish(l.tekstSurowy(), p.tekstSurowy(), false);
    }
    // Exact kinds compare in 128-bit integers so no scaled value can overflow; with an amount on
    // either side both are in ten-thousandths, so the integer 1 equals the amount 1 (10000 units).
    if (dokladna(l) && dokladna(p)) {
        const auto a = (l.rodzaj() == TVrkWartosc::Rodzaj::Waluta || p.rodzaj() == TVrkWartosc::Rodzaj::Waluta)
            ? std::pair {(__int128)wJednostkach(l), (__int128)wJednostkach(p)}
            : std::pair {(__int128)l.calkowitaSurowa(), (__int128)p.calkowitaSurowa()};
        return a.first < a.second ? -1 : (a.first > a.second ? 1 : 0);
    }
    // A date meets a text only when the trimmed text parses as yyyy-MM-dd; the text is taken at
    // the start of that day, so a date later that same day compares greater. Other texts fall
    // through to numbers.
    if ((l.czyData() && p.czyTekst()) || (l.czyTekst() && p.czyData())) {
        const QString& t = l.czyTekst() ? l.tekstSurowy() : p.tekstSurowy();
        const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            const QDateTime dt = d.startOfDay();
            return l.czyData() ? (l.data() < dt ? -1 : (dt < l.data() ? 1 : 0))
                               : (dt < p.data() ? -1 : (p.data() < dt ? 1 : 0));
        }
    }
    // Last resort: both sides as numbers; nullopt here makes Warunek report TypyJezeli.
    const auto a = l.jakoLiczba();
    const auto b = p.jakoLiczba();
    if (!a || !b)
        return std::nullopt;
    return znak(*a, *b);
}

// --- exact decimal rounding of ZAOKR/ROUND -------------------------------------
// Digit strings, most significant first, without leading zeros ("0" for zero).

std::string bezZer(std::string s)
{
    // Strips leading zeros; an all-zero or empty string becomes "0", keeping the single form for
    // zero that the comparisons rely on.
    const auto p = s.find_first_not_of('0');
    return p == std::string::npos ? std::string("0") : s.substr(p);
}

// Valid because inputs carry no leading zeros: a longer string is the larger number, and equal
// lengths compare digit by digit.
int porownajCyfry(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
}

// Schoolbook addition from the last digit; the loop runs on while a carry remains, so "999" + "1"
// gives "1000".
std::string dodajCyfry(const std::string& a, const std::string& b)
{
    std::string r;
    int przen = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || przen; ++i) {
        const int x
            = (i < a.size() ? a[a.size() - 1 - i] - '0' : 0) + (i < b.size() ? b[b.size() - 1 - i] - '0' : 0) + przen;
        r.insert(r.begin(), char('0' + x % 10));
        przen = x / 10;
    }
    return bezZer(r);
}

// Schoolbook subtraction with borrow; the caller must ensure a >= b, which zaokraglij checks with
// porownajCyfry before choosing the operand order.
std::string odejmijCyfry(const std::string& a, const std::string& b) // a >= b
{
    std::string r;
    int pozyczka = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int x = (a[a.size() - 1 - i] - '0') - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0) - pozyczka;
        pozyczka = x < 0;
        if (x < 0)
            x += 10;
        r.insert(r.begin(), char('0' + x));
    }
    return bezZer(r);
}

// x + 0,00000000001 rounded to n decimals, halves to even. The sum is worked out on
// the exact decimal value of x (the digits it shows), not in binary floating point,
// so 2,345 and 1,005 round as they read.
double zaokraglij(const TVrkWartosc& x, int n)
{
    // The value is first turned into a sign, a digit string and a power of ten, so all further
    // work is exact decimal integer arithmetic.
    bool ujemna = false;
    std::string cyfry;
    int wykladnik = 0; // |x| = cyfry * 10^wykladnik
    if (x.czyCalkowita()) {
        const std::int64_t v = x.calkowitaSurowa();
        ujemna = v < 0;
        // Negating through unsigned keeps the magnitude of the smallest int64
        // (9223372036854775808) representable.
        cyfry = std::to_string(ujemna ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v));
    } else {
        const double v = x.rzeczywista();
        if (!std::isfinite(v))
            throw TVrkBladObliczen(kNieprawidlowaOperacja);
        char buf[64];
        // Shortest scientific form of |v|: 2.345 gives "2.345e+00", so the digits are "2345" and
        // the exponent is 0 - 3 = -3, i.e. 2345 x 10^-3.
        const auto w = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
        const std::string s(buf, w.ptr);
        const auto e = s.find('e');
        for (std::size_t i = 0; i < e; ++i)
            if (s[i] != '.')
                cyfry += s[i];
        wykladnik = std::atoi(s.c_str() + e + 1) - int(cyfry.size() - 1);
        ujemna = v < 0;
    }
    cyfry = bezZer(cyfry);
    if (cyfry == "0")
        ujemna = false;

    // The finest power of ten needed: the value's own exponent, -11 for the added 10^-11 and -n
    // for the kept decimals. For 2.345 with n = 2 it is min(-3, -11, -2) = -11, so X =
    // 234500000000 and Y = 1.
    const int skala = std::min({wykladnik, -11, -n});
    const std::string X = cyfry == "0" ? cyfry : cyfry + std::string(std::size_t(wykladnik - skala), '0');
    const std::string Y = "1" + std::string(std::size_t(-11 - skala), '0');
    std::string Z;
    bool zUjemna = false;
    // A positive x adds Y; a negative x moves towards zero by Y, and when |x| < 10^-11 the sum
    // becomes positive (Y - X with no sign).
    if (!ujemna) {
        Z = dodajCyfry(X, Y);
    } else if (porownajCyfry(X, Y) >= 0) {
        Z = odejmijCyfry(X, Y);
        zUjemna = Z != "0";
    } else {
        Z = odejmijCyfry(Y, X);
    }

    // Digits below 10^-n are dropped: for 2.345, n = 2, Z = 234500000001 drops 9 digits, leaving q
    // = 234 and remainder 500000001, above the half, so q becomes 235 and the result 2.35. For
    // -2.345, Z = 234499999999 keeps 234, giving -2.34.
    const std::size_t odrzucane = std::size_t(-n - skala);
    // When Z has no more digits than are dropped, the kept part is 0 and the whole of Z is the
    // remainder, padded with leading zeros.
    std::string q = Z.size() > odrzucane ? Z.substr(0, Z.size() - odrzucane) : std::string("0");
    if (odrzucane > 0) {
        std::string reszta
            = Z.size() > odrzucane ? Z.substr(Z.size() - odrzucane) : std::string(odrzucane - Z.size(), '0') + Z;
        const std::string polowa = "5" + std::string(odrzucane - 1, '0');
        const int c = porownajCyfry(bezZer(reszta), bezZer(polowa));
        // An exact half rounds to make the last kept digit even; any larger remainder rounds up.
        if (c > 0 || (c == 0 && (q.back() - '0') % 2 == 1))
            q = dodajCyfry(q, "1");
    }
    q = bezZer(q);
    // The decimal result is built as text with exponent -n and parsed, so it becomes the nearest
    // double; a result beyond the double range makes from_chars fail and is reported as overflow.
    const std::string tekst = (zUjemna && q != "0" ? "-" : "") + q + "e" + std::to_string(-n);
    double r = 0;
    const auto w = std::from_chars(tekst.data(), tekst.data() + tekst.size(), r);
    if (w.ec != std::errc())
        throw TVrkBladObliczen(kPrzepelnienie);
    return r;
}

// Accepts only digits, with a sign allowed as the first character when digits follow; spaces or
// other characters fail, and toInt fails on values outside int.
bool czytajCalkowita(const QString& s, int& wynik)
{
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!czyCyfra(s.at(i)) && !(i == 0 && (s.at(i) == u'-' || s.at(i) == u'+') && s.size() > 1))
            return false;
    bool ok = false;
    wynik = s.toInt(&ok);
    return ok;
}

} // namespace

// ASCII letters, square brackets and the eighteen letters of the two tables start a name; digits
// never do, so "1a" starts a number.
bool ZnakNazwy(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'[' || u == u']')
        return true;
    return std::char_traits<char16_t>::find(kMaleLitery, 9, u)
        || std::char_traits<char16_t>::find(kWielkieLitery, 9, u);
}

// Upper-cases only a-z and the nine letters of kMaleLitery; everything else is kept, so "ą1b"
// becomes "Ą1B".
QString NaWielkieLitery(const QString& tekst)
{
    QString w = tekst;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const char16_t u = w.at(i).unicode();
        if (u >= u'a' && u <= u'z') {
            w[i] = QChar(char16_t(u - 32));
        } else if (const char16_t* p = std::char_traits<char16_t>::find(kMaleLitery, 9, u)) {
            w[i] = QChar(kWielkieLitery[p - kMaleLitery]);
        }
    }
    return w;
}

// A parser built this way uses its own variable list.
TVrkParser::TVrkParser() : m_zmienne(&m_wlasneZmienne) { }

// Given symbols count as already tokenised, so Tokenizuj returns at once and the variables are not
// refreshed; with no list given the parser falls back to its own.
TVrkParser::TVrkParser(ListaSymboli symbole, TVrkListaZmiennych* zmienne)
    : m_zmienne(zmienne ? zmienne : &m_wlasneZmienne), m_symbole(std::move(symbole)), m_saSymbole(true)
{
}

TVrkParser::~TVrkParser() = default;

// Repeated names are ignored, compared with case; Dlugosc is set to the name length plus one, the
// same rule dodajSymbol uses.
void TVrkParser::DodajZmienna(const QString& nazwa)
{
    for (const auto& z : *m_zmienne)
        if (z.Nazwa == nazwa)
            return;
    m_zmienne->append(TVrkZmienne {nazwa, int(nazwa.size()) + 1, TVrkWartosc()});
}

// Records code, text and symbol before throwing, so the wrappers can rebuild the message and
// ObliczPodwyrazenie can copy the error to its parent; it never returns.
void TVrkParser::Blad(int kod, const QString& symbol)
{
    m_kodBledu = kod;
    m_tekstBledu = TVrkParserException::TekstBledu(kod);
    m_symbolBledu = symbol;
    throw TVrkParserException(kod, m_tekstBledu, symbol);
}

// Hook called for each variable token as it is read; it does nothing here.
void TVrkParser::NaZmiennej(const QString&) { }

// Default value source for a declared variable, called by Tokenizuj for each one; an undeclared
// name fails with NieznanaZmienna.
TVrkWartosc TVrkParser::WartoscZmiennej(const QString& nazwa)
{
    for (const auto& z : *m_zmienne)
        if (z.Nazwa == nazwa)
            return z.Wartosc;
    Blad(TVrkParserException::NieznanaZmienna, nazwa);
}

// The callback, when set, receives the text upper-cased; the return is 0 either way.
int TVrkParser::PokazKomunikat(const QString& tekst)
{
    if (m_komunikaty)
        m_komunikaty(NaWielkieLitery(tekst));
    return 0;
}

void TVrkParser::Tokenizuj(const QString& w)
{
    // The symbol list is built once per parser; later evaluations reuse it and only re-run the
    // evaluation.
    if (m_saSymbole)
        return;
    m_symbole.clear();
    Nawiasy nawiasy;
    const qsizetype n = w.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = w.at(i);
        // A '-' starts a negative number only at the start or right after + - * / or (; after a
        // name, ")" or a space it is subtraction, so "2*-3" holds the number -3 and "a -3"
        // subtracts.
        const bool ujemnaLiczba = c == u'-' && (i == 0 || QStringView(u"+-*/(").contains(w.at(i - 1)));
        qsizetype dalej = -1;
        if (c == u' ')
            dalej = i + 1;
        else if (ujemnaLiczba || czyCyfra(c) || c == u',')
            dalej = czytajLiczbe(w, i, ujemnaLiczba);
        else if (ZnakNazwy(c))
            dalej = czytajNazwe(w, i);
        else
            dalej = czytajZnak(w, i, nawiasy);
        if (dalej < 0) {
            // The whole character, also when it lies outside the basic plane.
            const qsizetype dl = c.isHighSurrogate() && i + 1 < n && w.at(i + 1).isLowSurrogate() ? 2 : 1;
            Blad(TVrkParserException::NieobslugiwanyZnak, w.mid(i, dl));
        }
        i = dalej;
    }
    // Brackets are checked only once the whole text is read; zlaKolejnosc also rejects ")(" whose
    // counts balance.
    if (nawiasy.otwarte != nawiasy.zamkniete || nawiasy.zlaKolejnosc)
        Blad(TVrkParserException::IloscNawiasow, QString());
    m_saSymbole = true;
    // Each declared variable is refreshed through WartoscZmiennej; the base version returns the
    // stored value, so only an overriding parser changes anything.
    for (qsizetype k = 0; k < m_zmienne->size(); ++k) {
        const QString nazwa = (*m_zmienne)[k].Nazwa;
        TVrkWartosc v = WartoscZmiennej(nazwa);
        (*m_zmienne)[k].Wartosc = std::move(v);
    }
}

TVrkParserKolejka* TVrkParser::dodajSymbol(QString tekst, std::uint8_t rodzaj, TVrkWartosc wartosc)
{
    TVrkParserKolejka k;
    // Dlugosc is the text length plus one; the returned element lets czytajNazwe set NrFunkcji
    // right after adding it.
    k.Dlugosc = int(tekst.size()) + 1;
    k.Tekst = std::move(tekst);
    k.Rodzaj = rodzaj;
    k.Wartosc = std::move(wartosc);
    m_symbole.push_back(std::move(k));
    return &m_symbole.back();
}

qsizetype TVrkParser::czytajLiczbe(const QString& w, qsizetype i, bool ujemna)
{
    const qsizetype n = w.size();
    // Digits and commas are taken after an optional '-', so "-12,5" is one token; the comma serves
    // as the decimal separator.
    qsizetype j = ujemna ? i + 1 : i;
    while (j < n && (czyCyfra(w.at(j)) || w.at(j) == u','))
        ++j;
    const QString tekst = w.mid(i, j - i);
    const auto v = TVrkWartosc::czytajLiczbe(tekst);
    // A text that does not convert throws a calculation failure, which Rozbierz turns into
    // InnyBlad with its message.
    if (!v)
        throw TVrkBladObliczen(QStringLiteral("'%1' nie jest prawidłową wartością zmiennoprzecinkową").arg(tekst));
    dodajSymbol(tekst, TVrkParserKolejka::Liczba, TVrkWartosc(*v));
    return j;
}

// The tokens of one character, and texts in quotes; -1 when the character starts none of them.
qsizetype TVrkParser::czytajZnak(const QString& w, qsizetype i, Nawiasy& nawiasy)
{
    const QChar c = w.at(i);
    switch (c.unicode()) {
    case u';': dodajSymbol(c, TVrkParserKolejka::Separator); return i + 1;
    case u'<':
    case u'>':
    case u'=':
    case u'!': dodajSymbol(c, TVrkParserKolejka::Porownanie); return i + 1;
    case u'+':
    case u'-': dodajSymbol(c, TVrkParserKolejka::Dodawanie); return i + 1;
    case u'*':
    case u'/': dodajSymbol(c, TVrkParserKolejka::Mnozenie); return i + 1;
    case u'(':
        ++nawiasy.otwarte;
        dodajSymbol(c, TVrkParserKolejka::Nawias);
        return i + 1;
    case u')':
        ++nawiasy.zamkniete;
        // A closing bracket before its opening one would leave a "(" behind.
        if (nawiasy.zamkniete > nawiasy.otwarte)
            nawiasy.zlaKolejnosc = true;
        dodajSymbol(c, TVrkParserKolejka::Nawias);
        return i + 1;
    case u'"': {
        // Quoted text has no escapes; without a closing quote it takes the rest of the expression
        // and returns one past the end, ending the tokenising loop. Empty quotes give null.
        qsizetype j = w.indexOf(u'"', i + 1);
        if (j < 0)
            j = w.size();
        const QString tekst = w.mid(i + 1, j - i - 1);
        dodajSymbol(tekst, TVrkParserKolejka::Napis, tekst.isEmpty() ? TVrkWartosc::null() : TVrkWartosc(tekst));
        return j + 1;
    }
    default: return -1;
    }
}

// A name: a function's when a bracket follows it, else a variable's.
qsizetype TVrkParser::czytajNazwe(const QString& w, qsizetype i)
{
    const qsizetype n = w.size();
    // The first character was already accepted by ZnakNazwy, so the scan starts after it.
    qsizetype j = i + 1;
    while (j < n && !konczyNazwe(w.at(j)))
        ++j;
    const QString nazwa = w.mid(i, j - i);
    // A name is a function only when "(" follows it directly; with a space in between it is a
    // variable followed by a bracket.
    if (j < n && w.at(j) == u'(') {
        // Function names are upper-cased in place: messages show them so.
        TVrkParserKolejka* k = dodajSymbol(NaWielkieLitery(nazwa), TVrkParserKolejka::Funkcja);
        const OpisFunkcji* f = znajdzFunkcje(k->Tekst);
        // An unknown name keeps -1 and fails only when actually called, so one inside an IF branch
        // not taken never raises an error.
        k->NrFunkcji = f ? std::int8_t(f->nr) : std::int8_t(-1);
    } else {
        // Variable names keep their case, and lookups compare them exactly.
        dodajSymbol(nazwa, TVrkParserKolejka::Zmienna);
        NaZmiennej(nazwa);
    }
    return j;
}

void TVrkParser::Rozbierz(const QString& wyrazenie)
{
    // Only tokenises; if the parser already holds symbols nothing is done.
    m_kodBledu = TVrkParserException::BrakBledu;
    m_wyrazenie = wyrazenie;
    try {
        Tokenizuj(wyrazenie);
    } catch (const TVrkParserException&) {
        // A failed parse leaves no symbols; numbered errors come back with the symbol appended in
        // quotes after a space.
        m_symbole.clear();
        throw TVrkParserException(m_kodBledu, m_tekstBledu + u' ' + u'"' + m_symbolBledu + u'"', m_symbolBledu);
    } catch (const TVrkBladObliczen& e) {
        m_symbole.clear();
        throw TVrkParserException(TVrkParserException::InnyBlad, e.Komunikat(), QString());
    }
}

TVrkWartosc TVrkParser::Oblicz(const QString& wyrazenie, bool saSymbole)
{
    m_wyrazenie = wyrazenie;
    m_kodBledu = TVrkParserException::BrakBledu;
    try {
        // With saSymbole false the text is tokenised here; ObliczSymbole also calls Tokenizuj,
        // which is then a no-op.
        if (!saSymbole)
            Tokenizuj(wyrazenie);
        return ObliczSymbole();
    } catch (const TVrkParserException& e) {
        // A code above BrakBledu means the error went through Blad, in this parser or copied from
        // a child; otherwise the exception gets the expression appended instead.
        if (m_kodBledu > TVrkParserException::BrakBledu)
            throw TVrkParserException(m_kodBledu, m_tekstBledu + u'"' + m_symbolBledu + u'"', m_symbolBledu);
        throw TVrkParserException(TVrkParserException::InnyBlad, e.Tekst() + kWyrazenie + wyrazenie, QString());
    } catch (const TVrkBladObliczen& e) {
        throw TVrkParserException(TVrkParserException::InnyBlad, e.Komunikat() + kWyrazenie + wyrazenie, QString());
    } catch (const std::bad_alloc&) {
        // Allocation failures pass through unchanged rather than being turned into a parser error.
        throw;
    } catch (const std::exception& e) {
        // Any other failure (of an overridden hook, say) keeps its own message.
        const QString komunikat = QString::fromUtf8(e.what());
        // An exception with an empty message gets the memory-violation text.
        throw TVrkParserException(TVrkParserException::InnyBlad,
                                  (komunikat.isEmpty() ? kNaruszeniePamieci : komunikat) + kWyrazenie + wyrazenie,
                                  QString());
    }
}

TVrkWartosc TVrkParser::ObliczSymbole()
{
    m_kodBledu = TVrkParserException::BrakBledu;
    Tokenizuj(m_wyrazenie);
    // Evaluates the full token list at depth 0.
    return ObliczZakres(0, int(m_symbole.size()), 0);
}

TVrkWartosc TVrkParser::ObliczPodwyrazenie(ListaSymboli symbole, TVrkListaZmiennych* zmienne)
{
    // The child shares the given symbols and variable list and the parent's message callback; its
    // expression text is used only in messages.
    TVrkParser dziecko(std::move(symbole), zmienne);
    dziecko.m_wyrazenie = m_wyrazenie;
    dziecko.m_komunikaty = m_komunikaty;
    try {
        return dziecko.ObliczSymbole();
    } catch (const TVrkParserException&) {
        // A numbered error is copied back so the parent's Oblicz reports the child's code and
        // symbol.
        if (dziecko.m_kodBledu > TVrkParserException::BrakBledu) {
            m_kodBledu = dziecko.m_kodBledu;
            m_tekstBledu = dziecko.m_tekstBledu;
            m_symbolBledu = dziecko.m_symbolBledu;
        }
        throw;
    } catch (const TVrkBladObliczen& e) {
        // Conversion and arithmetic failures reach the caller as parser exceptions too.
        throw TVrkParserException(TVrkParserException::InnyBlad, e.Komunikat() + kWyrazenie + m_wyrazenie, QString());
    }
}

// Converts the tokens [od, doo) to postfix order, calling functions on the way,
// then evaluates the postfix list.
TVrkWartosc TVrkParser::ObliczZakres(int od, int doo, int poziom)
{
    // Depth grows by one for each function argument and each side of an IF condition, so 129
    // nested levels stop the evaluation.
    if (poziom > kMaksPoziom)
        throw TVrkBladObliczen(kNaruszeniePamieci);
    Postfiks postfiks;
    naPostfiks(od, doo, poziom, postfiks);
    return obliczPostfiks(postfiks);
}

void TVrkParser::naPostfiks(int od, int doo, int poziom, Postfiks& postfiks)
{
    // Operator stack of the conversion; each operator pops those on the stack whose priority is at
    // least its own, which makes equal operators left-associative: "8-3-2" becomes 8 3 - 2 - and
    // gives 3.
    Postfiks stos;
    auto przenies = [&] {
        postfiks.append(std::move(stos.last()));
        stos.removeLast();
    };

    for (int i = od; i < doo;) {
        const TVrkParserKolejka& s = m_symbole[std::size_t(i)];
        switch (s.Rodzaj) {
        case TVrkParserKolejka::Separator:
        case TVrkParserKolejka::Porownanie:
            ++i; // outside a function's arguments these mean nothing
            break;
        case TVrkParserKolejka::Nawias:
            if (s.Tekst.at(0) == u'(') {
                stos.append(TVrkParserStos {TVrkWartosc(), u'(', 2});
            } else {
                // A ")" moves operators to the output down to its "(" and drops it; the bracket
                // counts were already checked by Tokenizuj.
                while (!stos.isEmpty() && stos.last().Operator != u'(')
                    przenies();
                if (!stos.isEmpty())
                    stos.removeLast();
            }
            ++i;
            break;
        case TVrkParserKolejka::Zmienna: {
            TVrkParserStos w;
            // Variable values are read from the list at this moment, as set when tokenising or by
            // the caller since.
            w.Wartosc = wartoscSymbolu(s.Tekst);
            postfiks.append(std::move(w));
            ++i;
            break;
        }
        case TVrkParserKolejka::Napis:
        case TVrkParserKolejka::Liczba:
            postfiks.append(TVrkParserStos {s.Wartosc, 0, 0});
            ++i;
            break;
        case TVrkParserKolejka::Funkcja: {
            TVrkParserStos w;
            // The function's whole call is evaluated now and becomes one operand; WywolajFunkcje
            // moves i past the call, so there is no ++i here.
            w.Wartosc = WywolajFunkcje(i, doo, poziom);
            postfiks.append(std::move(w));
            break;
        }
        default: { // + - * /
            while (!stos.isEmpty() && stos.last().Priorytet >= s.Rodzaj)
                przenies();
            stos.append(TVrkParserStos {TVrkWartosc(), s.Tekst.at(0).unicode(), s.Rodzaj});
            ++i;
            break;
        }
        }
    }
    // Operators still waiting are emitted last, highest on the stack first.
    while (!stos.isEmpty())
        przenies();
}

// A variable token's value: NULL by its name, else the declared variable's.
TVrkWartosc TVrkParser::wartoscSymbolu(const QString& nazwa)
{
    // Null-named tokens win over declared variables; an unknown name fails with NieznanaZmienna.
    if (czyNazwaNull(nazwa))
        return TVrkWartosc::null();
    for (const auto& k : *m_zmienne)
        if (k.Nazwa == nazwa)
            return k.Wartosc;
    Blad(TVrkParserException::NieznanaZmienna, nazwa);
}

TVrkWartosc TVrkParser::obliczPostfiks(Postfiks& postfiks)
{
    QVarLengthArray<TVrkWartosc, 8> wartosci;
    for (auto& e : postfiks) {
        // Operands are pushed after empty text is turned into null.
        if (e.Operator == 0) {
            wartosci.append(naStos(std::move(e.Wartosc)));
            continue;
        }
        // A "(" left in the output means a bracket was never closed.
        if (e.Operator == u'(')
            Blad(TVrkParserException::IloscNawiasow, QString());
        // An operator needs two operands: "+3" (a leading plus is no sign) gives 3 + and fails
        // here.
        if (wartosci.size() < 2)
            Blad(TVrkParserException::BladSkladni, QString());
        const TVrkWartosc prawa = std::move(wartosci.last());
        wartosci.removeLast();
        const TVrkWartosc lewa = std::move(wartosci.last());
        wartosci.removeLast();
        auto wynik = dzialanie(e.Operator, lewa, prawa);
        if (!wynik)
            Blad(TVrkParserException::NiezgodnoscTypow, QString());
        wartosci.append(naStos(std::move(*wynik)));
    }
    // An empty range, such as "()", evaluates to null.
    if (wartosci.isEmpty())
        return TVrkWartosc::null();
    // Operands with no operator between them, as in "1 2", leave more than one value.
    if (wartosci.size() > 1)
        Blad(TVrkParserException::BladSkladni, QString());
    return std::move(wartosci.last());
}

// The call whose name is token i; leaves i after the call's tokens.
TVrkWartosc TVrkParser::WywolajFunkcje(int& i, int doo, int poziom)
{
    const TVrkParserKolejka& f = m_symbole[std::size_t(i)];
    const int nr = f.NrFunkcji;
    // An unknown function gathers no arguments; its call then fails in WykonajFunkcje with
    // NazwaFunkcji.
    const int n = nr < 0 ? 0 : liczbaArgumentow(nr);

    int j = i + 1;
    if (j < doo && m_symbole[std::size_t(j)].Rodzaj == TVrkParserKolejka::Nawias
        && m_symbole[std::size_t(j)].Tekst == u'(')
        ++j;
    QVarLengthArray<std::pair<int, int>, 4> argumenty;
    // Each argument runs up to a ";" at its own bracket depth or up to the call's ")" (depth -1),
    // so nested calls and brackets stay inside one argument.
    for (int a = 0; a < n; ++a) {
        const int poczatek = j;
        int glebokosc = 0;
        bool zamkniecie = false;
        for (; j < doo; ++j) {
            const TVrkParserKolejka& s = m_symbole[std::size_t(j)];
            if (s.Rodzaj == TVrkParserKolejka::Nawias) {
                if (s.Tekst.at(0) == u'(') {
                    ++glebokosc;
                } else if (--glebokosc == -1) {
                    zamkniecie = true;
                    break;
                }
            } else if (s.Rodzaj == TVrkParserKolejka::Separator && glebokosc == 0) {
                break;
            }
        }
        argumenty.append({poczatek, j});
        if (j < doo) {
            // Reaching ")" before the last argument means too few were given, e.g. POWER(2).
            if (zamkniecie && a < n - 1)
                Blad(TVrkParserException::IloscParametrow, QString());
            ++j;
        }
    }
    // The caller resumes after the separator or ")" that ended the last argument.
    i = j;

    if (nr == F_JEZELI) {
        // Only the chosen branch is evaluated: errors in the other never show.
        const auto& wybrany = argumenty[Warunek(argumenty[0].first, argumenty[0].second, poziom) ? 1 : 2];
        return ObliczZakres(wybrany.first, wybrany.second, poziom + 1);
    }
    // All other functions get every argument evaluated, left to right, before the call.
    QVarLengthArray<TVrkWartosc, 4> wartosci;
    for (const auto& a : argumenty)
        wartosci.append(ObliczZakres(a.first, a.second, poziom + 1));
    return WykonajFunkcje(nr, f.Tekst, wartosci.data(), int(wartosci.size()));
}

bool TVrkParser::Warunek(int od, int doo, int poziom)
{
    auto zmianaGlebokosci = [this](int k) {
        const TVrkParserKolejka& s = m_symbole[std::size_t(k)];
        if (s.Rodzaj != TVrkParserKolejka::Nawias)
            return 0;
        return s.Tekst.at(0) == u'(' ? 1 : -1;
    };
    auto porownanie
        = [this, doo](int k) { return k < doo && m_symbole[std::size_t(k)].Rodzaj == TVrkParserKolejka::Porownanie; };

    int lewyDo = -1, opOd = -1, opDl = 0, prawyOd = -1;
    int glebokosc = 0;
    // Looks for the first comparison token at the condition's top bracket level; comparison
    // operators are one character per token, so two adjacent tokens form ">=", "<>" and the like.
    for (int i = od; i < doo; ++i) {
        glebokosc += zmianaGlebokosci(i);
        if (glebokosc != 0 || !porownanie(i + 1))
            continue;
        // The left side always ends at the first comparison found.
        if (lewyDo < 0)
            lewyDo = i + 1;
        opOd = i + 1;
        opDl = porownanie(i + 2) ? 2 : 1;
        prawyOd = opOd + opDl;
        // A comparison with nothing after it, as in IF(a>;1;2), is a syntax error.
        if (prawyOd >= doo)
            Blad(TVrkParserException::BladSkladni, QString());
        if (opDl == 1)
            break;
        // After a two-character operator the scan goes on inside the right side.
        glebokosc += zmianaGlebokosci(prawyOd);
        i = prawyOd;
    }
    // No comparison at the top level of the condition (IF(1;2;3)).
    if (opOd < 0)
        Blad(TVrkParserException::OperatorJezeli, QString());

    // Both sides are evaluated one level deeper, as separate ranges around the operator.
    TVrkWartosc lewa = ObliczZakres(od, lewyDo, poziom + 1);
    TVrkWartosc prawa = ObliczZakres(prawyOd, doo, poziom + 1);

    QString op = m_symbole[std::size_t(opOd)].Tekst;
    if (opDl == 2)
        op += m_symbole[std::size_t(opOd + 1)].Tekst;
    enum { Rowne, Rozne, Wieksze, Mniejsze, WiekszeRowne, MniejszeRowne } rodzaj;
    // "=" and "==" both test equality; "<>" and "!=" inequality; "=>" and "=<" are accepted beside
    // ">=" and "<="; any other pairing, such as "=!", fails with OperatorJezeli.
    if (op == u"=" || op == u"==")
        rodzaj = Rowne;
    else if (op == u">")
        rodzaj = Wieksze;
    else if (op == u"<")
        rodzaj = Mniejsze;
    else if (op == u"!=" || op == u"<>")
        rodzaj = Rozne;
    else if (op == u">=" || op == u"=>")
        rodzaj = WiekszeRowne;
    else if (op == u"<=" || op == u"=<")
        rodzaj = MniejszeRowne;
    else
        Blad(TVrkParserException::OperatorJezeli, QString());

    const bool lewaNull = jakNull(lewa), prawaNull = jakNull(prawa);
    if (lewaNull || prawaNull) {
        // Null equals only null; an ordering with a null side is false unless both are null.
        const bool rowne = lewaNull && prawaNull;
        // So null >= null is true, null > null is false, and 5 != null is true.
        switch (rodzaj) {
        case Rowne:
        case WiekszeRowne:
        case MniejszeRowne: return rowne;
        case Rozne: return !rowne;
        default: return false;
        }
    }
    const auto c = porownaj(lewa, prawa);
    // Values porownaj cannot order, such as a text that is no number against a number, fail with
    // TypyJezeli.
    if (!c)
        Blad(TVrkParserException::TypyJezeli, QString());
    switch (rodzaj) {
    case Rowne: return *c == 0;
    case Rozne: return *c != 0;
    case Wieksze: return *c > 0;
    case Mniejsze: return *c < 0;
    case WiekszeRowne: return *c >= 0;
    case MniejszeRowne: return *c <= 0;
    }
    return false;
}

int TVrkParser::LiczbaParametrow(const QString& nazwa, int* pozycjaWarunku)
{
    // Lookup ignores case through NaWielkieLitery; the condition position is 0 for IF and -1
    // otherwise, and an unknown name gives 0 parameters.
    const OpisFunkcji* f = znajdzFunkcje(NaWielkieLitery(nazwa));
    if (pozycjaWarunku)
        *pozycjaWarunku = (f && f->nr == F_JEZELI) ? 0 : -1;
    return f ? f->argumenty : 0;
}

TVrkWartosc TVrkParser::WykonajFunkcje(const QString& nazwa, const std::vector<TVrkWartosc>& argumenty)
{
    const QString wielka = NaWielkieLitery(nazwa);
    const OpisFunkcji* f = znajdzFunkcje(wielka);
    const int nr = f ? int(f->nr) : -1;
    // Too few arguments for a known function fail here; unknown names go on and fail in the other
    // overload with NazwaFunkcji.
    if (f && int(argumenty.size()) < f->argumenty)
        Blad(TVrkParserException::IloscParametrow, QString());
    return WykonajFunkcje(nr, wielka, argumenty.data(), int(argumenty.size()));
}

// The count is not read; the array must hold at least the table's argument count, which
// WywolajFunkcje gathers and the other overload checks.
TVrkWartosc TVrkParser::WykonajFunkcje(int nrFunkcji, const QString& nazwa, const TVrkWartosc* a, int)
{
    switch (nrFunkcji) {
    case F_POTEGA: {
        const double podstawa = a[0].liczba();
        const double wykladnik = a[1].liczba();
        // Zero to a negative power is reported as division by zero; other domain failures give NaN
        // and end as an invalid operation in wynikRzeczywisty.
        if (podstawa == 0 && wykladnik < 0)
            throw TVrkBladObliczen(kDzieleniePrzezZero);
        return wynikRzeczywisty(std::pow(podstawa, wykladnik));
    }
    case F_ZAOKR: {
        const auto r = a[0].rodzaj();
        // Only the Rzeczywista and Calkowita kinds are rounded; any other, Calkowita64 and Waluta
        // included, fails with TypParametru naming the function.
        if (r != TVrkWartosc::Rodzaj::Rzeczywista && r != TVrkWartosc::Rodzaj::Calkowita)
            Blad(TVrkParserException::TypParametru, nazwa);
        const int miejsca = a[1].calkowita();
        // The -20 to 20 range keeps the digit strings of zaokraglij short.
        if (miejsca < -20 || miejsca > 20)
            throw TVrkBladObliczen(
                QStringLiteral("Liczba miejsc po przecinku %1 spoza zakresu od -20 do 20").arg(miejsca));
        return TVrkWartosc(zaokraglij(a[0], miejsca));
    }
    case F_LICZBA: {
        const QString t = a[0].tekst();
        const auto v = TVrkWartosc::czytajLiczbe(t);
        if (!v)
            throw TVrkBladObliczen(QStringLiteral("'%1' nie jest prawidłową wartością zmiennoprzecinkową").arg(t));
        return TVrkWartosc(*v);
    }
    // The result is the argument's text wrapped in double quotes.
    case F_TEKST: return TVrkWartosc(u'"' + a[0].tekst() + u'"');
    // Matching ignores case; the result is the integer 1 or 0.
    case F_MASKA: return TVrkWartosc(PasujeDoMaski(a[0].tekst(), a[1].tekst(), false) ? 1 : 0);
    case F_IFNULL:
        // The literal text NULL counts as null too; empty text needs no test because
        // obliczPostfiks already made it null.
        if (a[0].czyNull() || a[0].czyPusta() || (a[0].czyTekst() && a[0].tekstSurowy() == u"NULL"))
            return a[1];
        return a[0];
    case F_VRKB: {
        const QString kod = a[0].tekst();
        const int czesc = a[1].calkowita();
        int liczby[3] = {-1, -1, -1};
        // Any unreadable code or part index outside 0 to 2 gives -1.
        if (!RozbierzKod(kod, liczby[0], liczby[1], liczby[2]) || czesc < 0 || czesc > 2)
            return TVrkWartosc(-1);
        return TVrkWartosc(liczby[czesc]);
    }
    default: Blad(TVrkParserException::NazwaFunkcji, nazwa);
    }
}

bool TVrkParser::RozbierzKod(const QString& kod, int& pierwsza, int& druga, int& trzecia)
{
    // E.g. "VRK_0102X345" gives 1, 2 and 345; a leading sign is allowed in each part by
    // czytajCalkowita.
    if (!kod.startsWith(QLatin1String("VRK_")))
        return false;
    // Characters 5-6, 7-8 and from the tenth on; the ninth is a separator not read.
    return czytajCalkowita(kod.mid(4, 2), pierwsza) && czytajCalkowita(kod.mid(6, 2), druga)
        && czytajCalkowita(kod.mid(9), trzecia);
}

} // namespace orven::analizy
