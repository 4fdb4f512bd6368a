#include "calc/BarCode.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace BarCode {

namespace {

bool soloCalcolo = false;

// Holds the compute-only switch for the length of a dispatcher call.
class SoloCalcolo {
public:
    SoloCalcolo() { soloCalcolo = true; }
    ~SoloCalcolo() { soloCalcolo = false; }
    SoloCalcolo(const SoloCalcolo &) = delete;
    SoloCalcolo &operator=(const SoloCalcolo &) = delete;
};

// The dispatcher's surface: a dispatcher call never draws, so it draws nowhere.
class TelaMuta : public TelaLinee {
public:
    void Linea(double, double, double, double, quint32, bool) override {}
};

bool cifra(QChar c) { return c >= u'0' && c <= u'9'; }
int valoreCifra(QChar c) { return c.unicode() - u'0'; }

bool soloCifre(QStringView testo)
{
    for (QChar c : testo)
        if (!cifra(c))
            return false;
    return true;
}

enum class Modo {
    Moduli,        // every module, bars black and spaces white
    SoloBarre,     // the bar modules only
    Elementi,      // one box per run of modules of one colour
};

// Draws the module string over the area, each module (or run) from its own left edge to the next
// one's, so the last box ends exactly at the area's right edge.
void disegna(TelaLinee &lavoro, const QString &moduli, const Area &area, bool senzaDisegno, Modo modo)
{
    if (senzaDisegno || soloCalcolo || moduli.isEmpty())
        return;
    const qsizetype n = moduli.size();
    const auto bordo = [&](qsizetype i) {
        return i == n ? area.sinistra + area.larghezza : area.sinistra + area.larghezza * double(i) / double(n);
    };
    const double basso = area.alto + area.altezza;
    qsizetype i = 0;
    while (i < n) {
        qsizetype fine = i + 1;
        if (modo == Modo::Elementi)
            while (fine < n && moduli.at(fine) == moduli.at(i))
                ++fine;
        const bool barra = moduli.at(i) == u'1';
        if (barra || modo != Modo::SoloBarre)
            lavoro.Linea(bordo(i), area.alto, bordo(fine), basso, barra ? TelaLinee::Nero : TelaLinee::Bianco, true);
        i = fine;
    }
}

std::optional<Simbolo> disegnato(std::optional<Simbolo> simbolo, TelaLinee &lavoro, const Area &area, bool senzaDisegno,
                                 Modo modo = Modo::Moduli)
{
    if (simbolo)
        disegna(lavoro, simbolo->moduli, area, senzaDisegno, modo);
    return simbolo;
}

// ---- EAN and UPC ----

// Set A (odd parity, left half); set C is its complement and set B set C read backwards.
constexpr std::array<const char *, 10> kEanA = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                "0110001", "0101111", "0111011", "0110111", "0001011"};
// The sets of the six left-hand digits of EAN-13 by its leading digit.
constexpr std::array<const char *, 10> kParita = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                                  "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

QString cifraEan(int cifra, char insieme)
{
    QString a = QString::fromLatin1(kEanA[cifra]);
    if (insieme == 'A')
        return a;
    QString c;
    for (QChar m : a)
        c += m == u'1' ? u'0' : u'1';
    if (insieme == 'C')
        return c;
    std::reverse(c.begin(), c.end());
    return c;
}

// 10 minus the weighted sum modulo 10 (0 for a multiple of ten); the digits weigh 3 and 1 in
// turn from the rightmost, which weighs 3.
int cifraModulo10(QStringView cifre)
{
    int somma = 0;
    for (qsizetype i = 0; i < cifre.size(); ++i)
        somma = (somma + valoreCifra(cifre.at(cifre.size() - 1 - i)) * (i % 2 == 0 ? 3 : 1)) % 10;
    return (10 - somma) % 10;
}

QString ripeti(QChar c, int volte) { return QString(volte, c); }

// ---- Code 39 ----

constexpr std::u16string_view kCaratteri39 = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Nine elements each, bar first; "1" a wide element.
constexpr std::array<const char *, 44> kBarre39 = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    "010100010", "010001010", "000101010", "010010100"};
constexpr int kAsterisco = 43;

// The row of a character (capitals for letters); the asterisk is no data character.
std::optional<int> riga39(QChar c, bool asterisco = false)
{
    const char16_t u = c.unicode() >= u'a' && c.unicode() <= u'z' ? char16_t(c.unicode() - 32) : c.unicode();
    const size_t i = kCaratteri39.find(u);
    if (i == std::u16string_view::npos || (i == kAsterisco && !asterisco))
        return std::nullopt;
    return int(i);
}

// "*", the characters, "*", each followed by its one-module gap.
QString moduli39(const QString &testo)
{
    QString moduli;
    const QString tutto = u'*' + testo + u'*';
    moduli.reserve(tutto.size() * 16);
    for (QChar c : tutto) {
        const char *barre = kBarre39[*riga39(c, true)];
        for (int e = 0; e < 9; ++e)
            moduli += ripeti(e % 2 == 0 ? u'1' : u'0', barre[e] == '1' ? 3 : 1);
        moduli += u'0';
    }
    return moduli;
}

// ---- Code 128 ----

// Six elements per value (bar first), the stop seven.
constexpr std::array<const char *, 107> kBarre128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
constexpr int kCodiceC = 99, kCodiceB = 100, kStartB = 104, kStartC = 105, kStop = 106;

// ---- two of five ----

// Weights 1, 2, 4, 7 and parity; "1" a wide element.
constexpr std::array<const char *, 10> kDueDiCinque = {"00110", "10001", "01001", "11000", "00101",
                                                       "10100", "01100", "00011", "10010", "01010"};
constexpr std::array<const char *, 10> kCompress = {"11000", "00011", "00101", "00110", "01001",
                                                    "01010", "01100", "10001", "10010", "10100"};

struct FamigliaCinque {
    const std::array<const char *, 10> &tabella;
    int elementi;        // of one digit, from the start of its pattern
    bool cinqueBarre;    // every element a bar followed by a one-module space
    int stretto, largo;  // modules
    const char16_t *dopoCifra;
    const char16_t *inizio;
    const char16_t *fine;
};

const FamigliaCinque kIndustrial{kDueDiCinque, 5, true, 1, 3, u"", u"00000000001010", u"111010000000000"};
const FamigliaCinque k5Bar{kDueDiCinque, 5, true, 1, 3, u"", u"00000000001110111010", u"1110101110000000000"};
const FamigliaCinque kDatalogic{kDueDiCinque, 5, false, 1, 3, u"0", u"00000000001010", u"111010000000000"};
const FamigliaCinque k3BarMatrix{kDueDiCinque, 5, false, 2, 6, u"00", u"000000000000000000001111111110011001100",
                                 u"1111111110011001100000000000000000000"};
const FamigliaCinque kCompressF{kCompress, 5, false, 1, 3, u"0", u"000000000011101110", u"10001110000000000"};
const FamigliaCinque kBcdMatrix{kDueDiCinque, 4, false, 1, 3, u"", u"00000000001011100010", u"1011100010000000000"};

std::optional<Simbolo> simboloCinque(const FamigliaCinque &f, const QString &codice)
{
    if (codice.isEmpty() || !soloCifre(codice))
        return std::nullopt;
    Simbolo s;
    s.testo = codice + QChar(u'0' + cifraModulo10(codice));
    s.moduli = QString::fromUtf16(f.inizio);
    for (QChar c : s.testo) {
        const char *motivo = f.tabella[valoreCifra(c)];
        for (int e = 0; e < f.elementi; ++e) {
            const int larghezza = motivo[e] == '1' ? f.largo : f.stretto;
            if (f.cinqueBarre)
                s.moduli += ripeti(u'1', larghezza) + u'0';
            else
                s.moduli += ripeti(e % 2 == 0 ? u'1' : u'0', larghezza);
        }
        s.moduli += QString::fromUtf16(f.dopoCifra);
    }
    s.moduli += QString::fromUtf16(f.fine);
    return s;
}

// ---- the numeric step ----

bool bianco(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The number a text begins with: blanks anywhere are skipped, then a sign, digits, a decimal
// point, digits and an exponent (E or D) are read up to the first character that cannot go on.
double numeroIniziale(QStringView testo)
{
    std::string letto;
    enum { Segno, Intero, Decimali, SegnoEsponente, Esponente } dove = Segno;
    for (QChar c : testo) {
        if (bianco(c))
            continue;
        const char16_t u = c.unicode();
        if ((u == u'+' || u == u'-') && (dove == Segno || dove == SegnoEsponente)) {
            letto += char(u);
            dove = dove == Segno ? Intero : Esponente;
        } else if (cifra(c)) {
            letto += char(u);
            if (dove == Segno)
                dove = Intero;
            else if (dove == SegnoEsponente)
                dove = Esponente;
        } else if (u == u'.' && (dove == Segno || dove == Intero)) {
            letto += '.';
            dove = Decimali;
        } else if ((u == u'E' || u == u'e' || u == u'D' || u == u'd') && (dove == Intero || dove == Decimali)) {
            letto += 'e';
            dove = SegnoEsponente;
        } else {
            break;
        }
    }
    // An exponent without digits does not count.
    while (!letto.empty() && (letto.back() == 'e' || letto.back() == '+' || letto.back() == '-'))
        letto.pop_back();
    if (letto.empty() || letto == ".")
        return 0;
    // Read whatever the locale: from_chars knows no decimal comma.
    const char *inizio = letto.data() + (letto.front() == '+' ? 1 : 0);
    double valore = 0;
    const auto [fine, errore] = std::from_chars(inizio, letto.data() + letto.size(), valore);
    if (errore == std::errc::result_out_of_range)
        return letto.find("e-") != std::string::npos ? 0 : HUGE_VAL;
    return errore == std::errc() ? valore : 0;
}

}  // namespace

bool gbSoloCalcolo() { return soloCalcolo; }

QString PassoNumerico(const QString &codice, int cifre)
{
    double valore = std::round(numeroIniziale(QStringView(codice).left(cifre)));
    if (valore == 0)
        valore = 0;  // no "-0"
    // A number too large to write gives no digits: the encoders refuse what stands in their place.
    QString testo = std::isfinite(valore) ? QString::number(valore, 'f', 0) : u"?"_s;
    if (testo.size() < cifre)
        testo = QString(cifre - testo.size(), u'0') + testo;
    return testo.right(cifre);
}

// ---- EAN and UPC ----

std::optional<Simbolo> BarCodeEan13(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    if (codice.size() < 12 || !soloCifre(QStringView(codice).left(12)))
        return std::nullopt;
    // From the right the twelve digits weigh 3, 1 …: the even positions count three times.
    const QString cifre = codice.left(12) + QChar(u'0' + cifraModulo10(QStringView(codice).left(12)));
    // The text is what the bars carry: a longer code's characters after the twelfth are not in
    // the symbol, so they are not in the text either.
    Simbolo s;
    s.testo = cifre;
    const char *parita = kParita[valoreCifra(cifre.at(0))];
    s.moduli = ripeti(u'0', 11) + u"101"_s;
    for (int i = 1; i <= 6; ++i)
        s.moduli += cifraEan(valoreCifra(cifre.at(i)), parita[i - 1]);
    s.moduli += u"01010"_s;
    for (int i = 7; i <= 12; ++i)
        s.moduli += cifraEan(valoreCifra(cifre.at(i)), 'C');
    s.moduli += u"101"_s + ripeti(u'0', 7);
    return disegnato(std::move(s), lavoro, area, senzaDisegno);
}

std::optional<Simbolo> BarCodeEan8(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    if (codice.size() < 7 || !soloCifre(QStringView(codice).left(7)))
        return std::nullopt;
    Simbolo s;
    s.testo = codice.left(7) + QChar(u'0' + cifraModulo10(QStringView(codice).left(7)));
    s.moduli = ripeti(u'0', 7) + u"101"_s;
    for (int i = 0; i < 4; ++i)
        s.moduli += cifraEan(valoreCifra(s.testo.at(i)), 'A');
    s.moduli += u"01010"_s;
    for (int i = 4; i < 8; ++i)
        s.moduli += cifraEan(valoreCifra(s.testo.at(i)), 'C');
    s.moduli += u"101"_s + ripeti(u'0', 7);
    return disegnato(std::move(s), lavoro, area, senzaDisegno);
}

std::optional<Simbolo> BarCodeUpcA(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    // A character that is no digit would be printed in the text but drawn as a 0: refused.
    if (codice.size() != 11 || !soloCifre(codice))
        return std::nullopt;
    Simbolo s;
    s.testo = codice + QChar(u'0' + cifraModulo10(codice));
    s.moduli = u"101"_s;
    for (int i = 0; i < 6; ++i)
        s.moduli += cifraEan(valoreCifra(s.testo.at(i)), 'A');
    s.moduli += u"01010"_s;
    for (int i = 6; i < 12; ++i)
        s.moduli += cifraEan(valoreCifra(s.testo.at(i)), 'C');
    s.moduli += u"101"_s;
    return disegnato(std::move(s), lavoro, area, senzaDisegno, Modo::SoloBarre);
}

// ---- Code 39 and Code 32 ----

std::optional<Simbolo> BarCode39(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno,
                                 bool carattereControllo)
{
    if (codice.isEmpty())
        return std::nullopt;
    int somma = 0;
    for (QChar c : codice) {
        const std::optional<int> r = riga39(c);
        if (!r)
            return std::nullopt;
        somma = (somma + *r) % 43;
    }
    Simbolo s;
    s.testo = codice;
    if (carattereControllo)
        s.testo += QChar(kCaratteri39[somma]);
    s.moduli = moduli39(s.testo);
    return disegnato(std::move(s), lavoro, area, senzaDisegno);
}

std::optional<Simbolo> BarCode32(TelaLinee &lavoro, const QString &codice, const Area &area, bool cifreComplete,
                                 bool senzaDisegno)
{
    // Only digits: a sign, a decimal point or an exponent would not survive the padding to 8.
    if (codice.isEmpty() || !soloCifre(codice))
        return std::nullopt;
    QString cifre = (codice.size() < 8 ? QString(8 - codice.size(), u'0') + codice : codice).left(8);
    if (!cifreComplete) {
        int somma = 0;
        for (int i = 0; i < 8; ++i) {
            const int c = valoreCifra(cifre.at(i));
            somma += i % 2 == 0 ? c : (2 * c) / 10 + (2 * c) % 10;
        }
        cifre += QChar(u'0' + somma % 10);
    }
    static constexpr char16_t kAlfabeto[] = u"0123456789BCDFGHJKLMNPQRSTUVWXYZ";
    qint64 n = cifre.toLongLong();
    Simbolo s;
    for (qint64 potenza = qint64(1) << 25; potenza > 0; potenza >>= 5) {
        s.testo += QChar(kAlfabeto[n / potenza]);
        n %= potenza;
    }
    s.moduli = moduli39(s.testo);
    return disegnato(std::move(s), lavoro, area, senzaDisegno);
}

// ---- Code 128 ----

std::optional<Simbolo> BarCode128(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    if (codice.isEmpty())
        return std::nullopt;
    // Only set B characters have a value here; anything else is refused rather than left out.
    for (QChar c : codice)
        if (c.unicode() < u' ' || c.unicode() > u'~')
            return std::nullopt;
    // Set C for runs of four digits or more, paired from their first digit; an odd one left over
    // (the run's last) goes to set B, as do shorter runs.
    const qsizetype n = codice.size();
    std::vector<bool> insiemeC(n, false);
    std::vector<qsizetype> inizioSerie(n, 0);
    for (qsizetype i = 0; i < n;) {
        if (!cifra(codice.at(i))) {
            ++i;
            continue;
        }
        qsizetype fine = i;
        while (fine < n && cifra(codice.at(fine)))
            ++fine;
        const qsizetype lunghezza = fine - i;
        if (lunghezza >= 4)
            for (qsizetype k = i; k < i + (lunghezza & ~qsizetype(1)); ++k)
                insiemeC[k] = true;
        for (qsizetype k = i; k < fine; ++k)
            inizioSerie[k] = i;
        i = fine;
    }
    Simbolo s;
    s.testo = codice;
    bool correnteC = insiemeC[0];
    s.valori.push_back(correnteC ? kStartC : kStartB);
    for (qsizetype i = 0; i < n; ++i) {
        if (!insiemeC[i]) {
            if (correnteC) {
                s.valori.push_back(kCodiceB);
                correnteC = false;
            }
            s.valori.push_back(codice.at(i).unicode() - 32);
        } else if ((i - inizioSerie[i]) % 2 == 1) {
            if (!correnteC) {
                s.valori.push_back(kCodiceC);
                correnteC = true;
            }
            s.valori.push_back(valoreCifra(codice.at(i - 1)) * 10 + valoreCifra(codice.at(i)));
        }
    }
    std::int64_t controllo = s.valori.front();
    for (size_t k = 1; k < s.valori.size(); ++k)
        controllo = (controllo + std::int64_t(s.valori[k]) * std::int64_t(k % 103)) % 103;
    s.valori.push_back(int(controllo));
    s.moduli.reserve(qsizetype(s.valori.size()) * 11 + 13);
    const auto aggiungi = [&s](const char *larghezze) {
        for (int e = 0; larghezze[e]; ++e)
            s.moduli += ripeti(e % 2 == 0 ? u'1' : u'0', larghezze[e] - '0');
    };
    for (int v : s.valori)
        aggiungi(kBarre128[v]);
    aggiungi(kBarre128[kStop]);
    return disegnato(std::move(s), lavoro, area, senzaDisegno, Modo::Elementi);
}

// ---- two of five ----

std::optional<Simbolo> BarCodeInterleaved(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    if (codice.isEmpty() || !soloCifre(codice))
        return std::nullopt;
    // The code and its check digit make pairs.
    const QString cifre = codice.size() % 2 == 0 ? codice.chopped(1) : codice;
    Simbolo s;
    s.testo = cifre + QChar(u'0' + cifraModulo10(cifre));
    s.moduli = u"00000000001010"_s;
    for (qsizetype i = 0; i + 1 < s.testo.size(); i += 2) {
        const char *barre = kDueDiCinque[valoreCifra(s.testo.at(i))];
        const char *spazi = kDueDiCinque[valoreCifra(s.testo.at(i + 1))];
        for (int e = 0; e < 5; ++e)
            s.moduli += ripeti(u'1', barre[e] == '1' ? 3 : 1) + ripeti(u'0', spazi[e] == '1' ? 3 : 1);
    }
    s.moduli += u"111010000000000"_s;
    return disegnato(std::move(s), lavoro, area, senzaDisegno);
}

std::optional<Simbolo> BarCodeIndustrial(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    return disegnato(simboloCinque(kIndustrial, codice), lavoro, area, senzaDisegno);
}

std::optional<Simbolo> BarCode5Bar(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    return disegnato(simboloCinque(k5Bar, codice), lavoro, area, senzaDisegno);
}

std::optional<Simbolo> BarCodeDatalogic(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    return disegnato(simboloCinque(kDatalogic, codice), lavoro, area, senzaDisegno);
}

std::optional<Simbolo> BarCode3BarMatrix(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    return disegnato(simboloCinque(k3BarMatrix, codice), lavoro, area, senzaDisegno);
}

std::optional<Simbolo> BarCodeCompress(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    return disegnato(simboloCinque(kCompressF, codice), lavoro, area, senzaDisegno);
}

std::optional<Simbolo> BarCodeBcdMatrix(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno)
{
    return disegnato(simboloCinque(kBcdMatrix, codice), lavoro, area, senzaDisegno);
}

// ---- the dispatcher ----

QString CreaBarCode(const QString &nome, QString &codice, bool carattereControllo)
{
    using Codificatore = std::function<std::optional<Simbolo>(TelaLinee &, const QString &, const Area &)>;
    const auto semplice = [](auto codifica) -> Codificatore {
        return [codifica](TelaLinee &t, const QString &c, const Area &a) { return codifica(t, c, a, false); };
    };
    struct Riga {
        const char16_t *nome;
        int passoNumerico;  // digits of the numeric step; 0 none, -1 the last character goes
        Codificatore codifica;
    };
    const Riga righe[] = {
        {u"12", 0, semplice(BarCode128)},
        {u"BCD_Matrix", 0, semplice(BarCodeBcdMatrix)},
        {u"Code32", 0, [](TelaLinee &t, const QString &c, const Area &a) { return BarCode32(t, c, a, true, false); }},
        {u"39", -1,
         [carattereControllo](TelaLinee &t, const QString &c, const Area &a) {
             return BarCode39(t, c, a, false, carattereControllo);
         }},
        {u"13", 12, semplice(BarCodeEan13)},
        {u"UA", 11, semplice(BarCodeUpcA)},
        {u"E8", 7, semplice(BarCodeEan8)},
        {u"3BarMatrix", 0, semplice(BarCode3BarMatrix)},
        {u"5Bar", 0, semplice(BarCode5Bar)},
        {u"Compress", 0, semplice(BarCodeCompress)},
        {u"Datalogic", 0, semplice(BarCodeDatalogic)},
        {u"Industrial", 0, semplice(BarCodeIndustrial)},
        {u"Interleaved", 0, semplice(BarCodeInterleaved)},
    };
    const SoloCalcolo spento;
    for (const Riga &r : righe) {
        if (nome.compare(QStringView(r.nome), Qt::CaseInsensitive) != 0)
            continue;
        if (r.passoNumerico > 0)
            codice = PassoNumerico(codice, r.passoNumerico);
        else if (r.passoNumerico < 0)
            codice.chop(1);
        TelaMuta tela;
        const std::optional<Simbolo> s = r.codifica(tela, codice, Area{});
        return s ? s->testo : QString();
    }
    return QString();
}

}  // namespace BarCode
