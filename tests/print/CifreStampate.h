#pragma once
// What a printed list shows of its figures: the numbers, amounts, dates and codes of the list, as
// the grid shows them, and the ones a PDF's text holds only cut ("12/0…", "19…").
#include "suite/ui/Comlin.h"
#include "suite/ui/ModelloRighe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <ostream>

namespace provastampa {

// The two ways a list is printed: the dialog's defaults (portrait, every column) and landscape with
// the columns the grid shows.
struct CasoCifre {
    const char *nome;
    int orientamento;  // OptOrientamento: 0 "Orizzontale", 1 "Verticale"
    int colonne;       // OptTipsta: 0 visible columns, 1 all
};

inline void PrintTo(const CasoCifre &c, std::ostream *os) { *os << c.nome; }

inline const CasoCifre CasiCifre[] = {
    {"Verticale con tutte le colonne", 1, 1},
    {"Orizzontale con le colonne visibili", 0, 0},
};

// The text of a PDF as pdftotext reads it.
inline QString testoPdf(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every value of the list's columns of numbers and dates, and of its codes (a text column none of
// whose values has a blank), as the grid shows it.
inline QSet<QString> cifreDellaLista(const ListaDaStampare &lista)
{
    QSet<QString> cifre;
    if (!lista.sorgente)
        return cifre;
    const std::vector<QVariantList> righe = lista.sorgente->leggi(0, static_cast<int>(lista.righe));
    for (const ColonnaStampa &c : lista.colonne) {
        const InfoColonna info = lista.sorgente->info(c.indice);
        const GenereColonna g = info.genere;
        QStringList testi;
        bool codici = true;
        for (const QVariantList &r : righe) {
            const QString t = ModelloRighe::formattaValore(r.value(c.indice), g, c.formato, lista.formatoData, info.denaro);
            codici = codici && !t.contains(QRegularExpression(QStringLiteral("\\s")));
            if (!t.isEmpty())
                testi << t;
        }
        if (g == GenereColonna::Intero || g == GenereColonna::Decimale || g == GenereColonna::Data ||
            g == GenereColonna::DataOra || codici)
            for (const QString &t : testi)
                cifre << t;
    }
    return cifre;
}

// The words of `testo` that are one of `cifre` cut short with "…", each with the figure it cuts.
inline QStringList cifreTagliate(const QString &testo, const QSet<QString> &cifre)
{
    QStringList tagliate;
    for (const QString &parola : testo.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const qsizetype puntini = parola.indexOf(QChar(0x2026));
        if (puntini < 0)
            continue;
        // A bare "…" ends a description cut after a blank: a figure has none.
        const QString inizio = parola.left(puntini);
        if (inizio.isEmpty())
            continue;
        for (const QString &c : cifre)
            if (c.startsWith(inizio) && c != inizio) {
                tagliate << parola + QStringLiteral(" (") + c + QStringLiteral(")");
                break;
            }
    }
    return tagliate;
}

}  // namespace provastampa
