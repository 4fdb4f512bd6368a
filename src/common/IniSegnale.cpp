/*
 * Reads and writes INI settings, plays the program's signal sound and splits delimited texts.
 * Segnale turns the setting gsBeepCome into a Suono and hands it to the function held by
 * riproduttore(), building the wave with CreaTonoWav when the frequency is not positive. Reading
 * and writing settings share the two INI files named in stato(), gsFileIni and gsFileIniBase.
 */
#include "common/IniSegnale.h"
#include "suite/core/Servizi.h"

#include "common/Ambiente.h"
#include "common/Messaggi.h"
#include "suite/core/FileIni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/NumeroTesto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace Comune {

QString LeggiIni(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore)
{
    const StatoProgramma &a = stato();
    return QString::number(Funzioni::IniLeggiBase(sezione, chiave, predefinito, valore, a.gsFileIni, a.gsFileIniBase));
}

// Without `fileIni`, the value goes to the file that already holds the key, gsFileIni before
// gsFileIniBase. A key found in neither is created only with `creaSeManca`: in the base file when
// there is one and `livello` is 2 or more, otherwise in gsFileIni.
bool ScriviIni(const QString &sezione, const QString &chiave, const QString &valore, bool mostraMsg, bool creaSeManca,
               int livello, bool cancellaSezione, bool cancellaChiave, const QString &fileIni)
{
    const QString m = QStringLiteral("Aggiornamento del valore : ") + valore + QStringLiteral("\r\n") +
                      QStringLiteral("nella sezione : ") + sezione + QStringLiteral("\r\n") +
                      QStringLiteral("parametro : ") + chiave + QStringLiteral("\r\n") + QStringLiteral("NON RIUSCITO.") +
                      QStringLiteral("\r\n");
    const StatoProgramma &a = stato();
    QString file = fileIni;
    if (file.trimmed().isEmpty()) {
        QString letto;
        if (Funzioni::IniLeggi(sezione, chiave, QString(), letto, a.gsFileIni) != 0) {
            file = a.gsFileIni;
        } else if (!a.gsFileIniBase.trimmed().isEmpty() && a.gsFileIniBase.compare(a.gsFileIni, Qt::CaseInsensitive) != 0 &&
                   Funzioni::IniLeggi(sezione, chiave, QString(), letto, a.gsFileIniBase) > 0) {
            file = a.gsFileIniBase;
        } else {
            if (!creaSeManca) {
                if (mostraMsg)
                    Messaggi::avvisa(m + QStringLiteral("durante la ricerca"));
                return false;
            }
            file = (!a.gsFileIniBase.trimmed().isEmpty() && livello >= 2) ? a.gsFileIniBase : a.gsFileIni;
        }
    }
    bool scritto = false;
    try {
        FileIni f(file);
        // Deleting the section wins over deleting the key, and either one leaves `valore` unused
        // except in the message.
        if (cancellaSezione)
            scritto = f.cancellaSezione(sezione);
        else if (cancellaChiave)
            scritto = f.cancellaChiave(sezione, chiave);
        else
            scritto = f.scrivi(sezione, chiave, valore);
    } catch (const std::exception &) {
        if (mostraMsg)
            Messaggi::avvisa(m + QStringLiteral("durante l' aggiornamento(2)"));
        return false;
    }
    if (!scritto && mostraMsg)
        Messaggi::avvisa(m + QStringLiteral("durante l' aggiornamento(1)"));
    return scritto;
}

// Builds a whole WAV file in memory: a 44-byte header, then one byte per sample, mono, 11025
// samples a second.
QByteArray CreaTonoWav(float frequenza, qint32 millisecondi)
{
    // In 32 bits the product would overflow above 194783 ms. For 20 ms it is 220500, which gives
    // 220.5 and rounds to the even 220 samples; a negative duration gives none.
    const qint64 prodotto = static_cast<qint64>(millisecondi) * 11025;
    const qint64 n = std::max<qint64>(0, static_cast<qint64>(std::nearbyint(static_cast<double>(prodotto) / 1000.0)));
    QByteArray w;
    w.reserve(static_cast<qsizetype>(44 + n));
    // WAV numbers are little-endian, so the lowest byte goes first: 11025 in 4 bytes is 11 2B 00
    // 00 in hexadecimal.
    const auto numero = [&w](qint64 valore, int byte) {
        for (int k = 0; k < byte; ++k)
            w.append(static_cast<char>((valore >> (8 * k)) & 0xFF));
    };
    w.append("RIFF");
    // The size counts what follows this field: 36 bytes of header and the samples, so 256 for 220
    // samples.
    numero(n + 36, 4);
    w.append("WAVEfmt ");
    numero(16, 4);
    numero(1, 2);
    numero(1, 2);
    numero(11025, 4);
    numero(11025, 4);
    numero(1, 2);
    numero(8, 2);
    w.append("data");
    numero(n, 4);
    const double pi = std::acos(-1.0);
    for (qint64 i = 0; i < n; ++i) {
        // Maps the sine from -1..1 to 0..256 around the 8-bit midpoint 128. The peak 256 doesn't
        // fit a byte, hence the clamp to 255.
        const double s = std::floor((std::sin(2 * pi * static_cast<double>(frequenza) * static_cast<double>(i) / 11025.0) + 1) * 128);
        w.append(static_cast<char>(static_cast<unsigned char>(std::clamp(s, 0.0, 255.0))));
    }
    return w;
}

namespace {
struct ServizioRiproduttore {
    using Tipo = std::function<void(const Suono &)>;
    // The player starts out empty, which is why Segnale tests it before calling.
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<void(const Suono &)> &riproduttore() { return servizi().di<ServizioRiproduttore>(); }

// The setting reads "frequency;duration" or names a sound file: "800;200" gives a tone of
// frequency 800 and duration 200, and "800" alone takes duration 20. A blank setting means the
// system beep.
void Segnale()
{
    const QString come = stato().gsBeepCome;
    Suono s;
    if (Funzioni::Vuoto(come)) {
        s.genere = Suono::Genere::BeepSistema;
    } else {
        const int p = come.indexOf(u';');
        const QString f = (p < 0 ? come : come.left(p)).trimmed();
        QString d = p < 0 ? QString() : come.mid(p + 1).trimmed();
        if (NumeroTesto::normalizza(f)) {
            if (d.isEmpty())
                d = QStringLiteral("20");
            if (Funzioni::ValDbl(f) > 0) {
                s.genere = Suono::Genere::Tono;
                s.frequenza = Funzioni::ValLong(f);
                s.durata = Funzioni::ValLong(d);
            } else {
                s.genere = Suono::Genere::Immagine;
                s.wave = CreaTonoWav(Funzioni::ValSing(f), Funzioni::ValLong(d));
            }
        } else {
            // A first part that is not a number is taken as a file name, and what follows the
            // semicolon is ignored.
            s.genere = Suono::Genere::File;
            s.file = f;
        }
    }
    if (riproduttore())
        riproduttore()(s);
}

// Fields count from 0: field 1 of "a;b;c" is "b", and one past the end is empty. Only the first
// character of `separatore` splits, in either case when it is a letter.
QString CampoDaStringa(const QString &testo, const QString &separatore, int n)
{
    // Without a separator the whole text is field 0.
    if (separatore.isEmpty() || n < 0)
        return n == 0 ? testo : QString();
    const QStringList campi = testo.split(separatore.left(1), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    return campi.value(n);
}

}  // namespace Comune
