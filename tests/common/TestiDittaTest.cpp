// Texts written into the company's tables through a result set: the same lengths are accepted
// and refused on each engine, with a message naming the field, and codes are stored trimmed.
#include "ProvaComune.h"

#include "suite/core/GestRec.h"

#include <optional>

namespace {

class TestiDittaTest : public prova_comune::DittaProva {
protected:
    // A text that does not repeat itself, as a pasted description would be.
    static QString testoVario(int lunghezza)
    {
        QString t;
        t.reserve(lunghezza);
        quint32 x = 7;
        for (int i = 0; i < lunghezza; ++i) {
            x = x * 1664525u + 1013904223u;
            t += QChar(static_cast<char16_t>(u'a' + (x >> 24) % 26));
        }
        return t;
    }
};

TEST_P(TestiDittaTest, UnArticoloConTestiLunghiHaLaStessaSorteSuEntrambiIMotori)
{
    struct Caso {
        const char *campo;
        int lunghezza;
        const char *massimo;  // nullptr: accepted
    };
    const Caso casi[] = {
        {"Descrizione", 20000, "255 caratteri"},  // indexed, no size of its own
        {"Descrizione", 256, "255 caratteri"},
        {"Descrizione", 255, nullptr},
        {"GruppoMerAcq", 3, "2 caratteri"},       // TESTO(2)
        {"Inattivo", 2, "1 carattere"},           // FLAG
        {"DesLunga", 20000, nullptr},             // a memo, in no index
    };
    GestRec rec;
    const QString rs = rec.ApriRec(a->db, a->chiave, QString(), QStringLiteral("SELECT * FROM Articoli WHERE 1 = 0"));
    int scritti = 0;
    for (const Caso &c : casi) {
        const QString campo = QString::fromLatin1(c.campo);
        const QString testo = testoVario(c.lunghezza);
        const QString codice = QStringLiteral("L%1").arg(scritti + 1);
        std::optional<ErroreDb> errore;
        rec.NuovoRec(rs);
        try {
            rec.ScriviCampoRec(rs, QStringLiteral("Articolo"), codice);
            rec.ScriviCampoRec(rs, campo, testo);
            rec.AggiornaRec(rs);
        } catch (const ErroreDb &e) {
            errore = e;
        }
        if (c.massimo) {
            ASSERT_TRUE(errore) << c.campo << " " << c.lunghezza;
            EXPECT_EQ(errore->numero(), NumErr::ErroreMotore);
            EXPECT_EQ(errore->testo(),
                      QStringLiteral("Il campo %1 è troppo lungo (massimo %2)").arg(campo, QString::fromUtf8(c.massimo)));
            continue;
        }
        ASSERT_FALSE(errore) << c.campo << " " << c.lunghezza << ": " << errore->testo().toStdString();
        ++scritti;
        EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM Articoli WHERE Articolo = ?").arg(campo), {codice}).toString(), testo)
            << c.campo;
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Articoli")), scritti);
}

TEST_P(TestiDittaTest, ICodiciDellaDittaSonoScrittiSenzaSpaziAgliEstremi)
{
    GestRec rec;
    const QString rs = rec.ApriRec(a->db, a->chiave, QString(), QStringLiteral("SELECT * FROM Articoli WHERE 1 = 0"));
    rec.NuovoRec(rs);
    rec.ScriviCampoRec(rs, QStringLiteral("Articolo"), QStringLiteral("  A1 "));
    rec.ScriviCampoRec(rs, QStringLiteral("Descrizione"), QStringLiteral(" Vite "));
    rec.AggiornaRec(rs);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Articolo = ?"), {QStringLiteral("A1")}), 1);
    // Not a code: kept as typed.
    EXPECT_EQ(valore(QStringLiteral("SELECT Descrizione FROM Articoli")).toString(), QStringLiteral(" Vite "));
    // A second article typed with other blanks is the same code.
    rec.NuovoRec(rs);
    rec.ScriviCampoRec(rs, QStringLiteral("Articolo"), QStringLiteral("a1\t"));
    try {
        rec.AggiornaRec(rs);
        ADD_FAILURE() << "stesso codice scritto due volte";
    } catch (const ErroreDb &e) {
        EXPECT_EQ(e.numero(), NumErr::ChiaveDuplicata);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Articoli")), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, TestiDittaTest, prova::motori(), prova::nomeMotore);

}  // namespace
