/*
 * Sends a printed PDF by e-mail over SMTP and installs that sender in the program. InviaEmailSmtp
 * only reads the print options, so they have to be filled first; the hook set in installaEmail is
 * there for that. It checks the settings, opens libcurl, builds the envelope, headers and MIME
 * parts, and then blocks in one transfer. Every failure leaves through rifiuto, so the text
 * returned and the line in the log are the same.
 */
#include "print/EmailStampa.h"
#include "print/GanciStampa.h"
#include "print/PannelloPdfEmail.h"
#include "print/ServiziStampa.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/LibreriaPigra.h"
#include "suite/ui/InvioEmail.h"
#include "suite/ui/OpzStampa.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <curl/curl.h>
#include <memory>
#include <stdexcept>

namespace Stampa {

namespace {

// libcurl is opened the first time an e-mail is sent: linked, it and the TLS, LDAP and Kerberos
// libraries it needs would load at every start-up.
struct FunzioniCurl {
    static constexpr const char *Nome = "curl";
    static constexpr const char *Versione = FATTURE_VERSIONE_LIBCURL;
    // decltype takes each pointer's type from the declaration in curl.h without evaluating it, so
    // naming a function here does not link it. A pointer added here also needs its line in risolvi
    // before it is called.
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_global_init) global_init;
    decltype(&curl_mime_addpart) mime_addpart;
    decltype(&curl_mime_data) mime_data;
    decltype(&curl_mime_encoder) mime_encoder;
    decltype(&curl_mime_filedata) mime_filedata;
    decltype(&curl_mime_filename) mime_filename;
    decltype(&curl_mime_free) mime_free;
    decltype(&curl_mime_init) mime_init;
    decltype(&curl_mime_type) mime_type;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // The names are plain strings: the compiler cannot tell whether one belongs to the pointer
    // beside it.
    void risolvi(Risolutore &r)
    {
        r(easy_cleanup, "curl_easy_cleanup");
        r(easy_init, "curl_easy_init");
        r(easy_perform, "curl_easy_perform");
        r(easy_setopt, "curl_easy_setopt");
        r(easy_strerror, "curl_easy_strerror");
        r(global_init, "curl_global_init");
        r(mime_addpart, "curl_mime_addpart");
        r(mime_data, "curl_mime_data");
        r(mime_encoder, "curl_mime_encoder");
        r(mime_filedata, "curl_mime_filedata");
        r(mime_filename, "curl_mime_filename");
        r(mime_free, "curl_mime_free");
        r(mime_init, "curl_mime_init");
        r(mime_type, "curl_mime_type");
        r(slist_append, "curl_slist_append");
        r(slist_free_all, "curl_slist_free_all");
    }
};

// The functions of libcurl; only once libreria<FunzioniCurl>() succeeded.
const FunzioniCurl &libcurl() { return **libreria<FunzioniCurl>(); }

// An invalid or null value becomes an empty string, so callers need only test isEmpty().
QString testo(const OpzStampa &opz, const char *nome)
{
    QVariant v;
    opz.LeggiValore(QString::fromLatin1(nome), TipoNome, v);
    return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
}

// The bare address of "Name <address>" or of a plain address.
QString indirizzoNudo(const QString &voce)
{
    // Searching from the end keeps a "<" inside the display name out of the address: "Ufficio
    // <abc>" gives a = 8, c = 12 and mid(9, 3) = "abc".
    const int a = voce.lastIndexOf(u'<');
    const int c = voce.lastIndexOf(u'>');
    if (a >= 0 && c > a)
        return voce.mid(a + 1, c - a - 1).trimmed();
    return voce.trimmed();
}

// Recipients as the settings write them: separated by ";" or ",", each plain or "Name <address>".
QStringList destinatari(const QString &elenco)
{
    QStringList r;
    // Blank entries are dropped, so "x; ;y" gives two recipients and an empty list means that
    // there is nobody to send to.
    for (const QString &voce : elenco.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!voce.trimmed().isEmpty())
            r << voce.trimmed();
    return r;
}

// A header value with non-ASCII characters in the encoded-word form mail headers require.
QByteArray intestazione(const QString &valore)
{
    const QByteArray utf8 = valore.toUtf8();
    // One byte outside ASCII encodes the whole value: "Però" becomes "=?UTF-8?B?UGVyw7I=?=". The
    // cast is needed because char may be signed, and such bytes would then compare as negative.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return "=?UTF-8?B?" + utf8.toBase64() + "?=";
    return utf8;
}

// An address header: the display name encoded when needed, the address as it is.
QByteArray intestazioneIndirizzo(const QString &voce)
{
    const int a = voce.lastIndexOf(u'<');
    // No bracket, or a bracket in first place, means there is no display name to treat.
    if (a <= 0)
        return voce.trimmed().toUtf8();
    QString nome = voce.left(a).trimmed();
    // The quotes come off first, so that the name is not quoted twice and an encoded one carries
    // none inside. The size test keeps a single quote from counting as both ends.
    if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"'))
        nome = nome.mid(1, nome.size() - 2);
    const QByteArray n = intestazione(nome);
    // Mail readers do not decode an encoded word inside quotes, so only a plain name gets them.
    const QByteArray nomeScritto = n.startsWith("=?") ? n : "\"" + n + "\"";
    return (nome.isEmpty() ? QByteArray() : nomeScritto + ' ') + '<' + indirizzoNudo(voce).toUtf8() + '>';
}

// Builds the reason shown to the clerk, with the technical detail in brackets. It may call
// libcurl(), so it can run only after the library was opened. Codes without a case of their own
// share the default text and are told apart by the detail.
QString motivo(CURLcode codice, const char *dettaglio)
{
    QString perche;
    switch (codice) {
    case CURLE_COULDNT_CONNECT:
        perche = QStringLiteral("impossibile collegarsi al server SMTP");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        perche = QStringLiteral("server SMTP non trovato");
        break;
    case CURLE_LOGIN_DENIED:
        perche = QStringLiteral("login o password non accettati dal server");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        perche = QStringLiteral("il server SMTP non risponde");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        perche = QStringLiteral("collegamento con il server SMTP interrotto");
        break;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        perche = QStringLiteral("connessione sicura (SSL) non riuscita");
        break;
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_READ_ERROR:
        perche = QStringLiteral("impossibile leggere il file da allegare");
        break;
    default:
        perche = QStringLiteral("il server ha rifiutato il messaggio");
        break;
    }
    // The error buffer is more specific than the general text for the code, which serves when the
    // buffer stayed empty.
    const QString d = dettaglio && *dettaglio ? QString::fromUtf8(dettaglio) : QString::fromUtf8(libcurl().easy_strerror(codice));
    return perche + QStringLiteral(" (") + d + u')';
}

// A blank path means that no log is wanted.
void annota(const QString &fileLog, const QString &riga)
{
    if (fileLog.isEmpty())
        return;
    QFile f(fileLog);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;  // the log is a help, never a reason to report a sent e-mail as failed
    QTextStream(&f) << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) << ' ' << riga << '\n';
}

// One deleter for three kinds of handle, the overload chosen by the pointer's type. unique_ptr
// does not call it for null, so it reaches libcurl() only for handles the opened library made.
struct Libera {
    void operator()(CURL *c) const { libcurl().easy_cleanup(c); }
    void operator()(curl_mime *m) const { libcurl().mime_free(m); }
    void operator()(curl_slist *l) const { libcurl().slist_free_all(l); }
};

InvioEmail::Esito rifiuto(const QString &fileLog, const QString &perche)
{
    const QString t = QStringLiteral("Invio email non riuscito: ") + perche;
    annota(fileLog, t);
    return {false, t};
}

// libcurl asks about once a second, waiting or not, whether to go on: not once stopped.
int avanti(void *annulla, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A result other than 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<const std::atomic<bool> *>(annulla)->load() ? 1 : 0;
}

}  // namespace

// Returns only when the transfer has ended, so a stop has to come from another thread through
// annulla, which must outlive the call. The settings are checked before the library is opened: a
// missing one is reported even where libcurl is not available.
InvioEmail::Esito InviaEmailSmtp(const OpzStampa &opz, const QString &filePdf, const std::atomic<bool> &annulla)
{
    // Read before the checks, because each refusal below writes to this log.
    const QString fileLog = testo(opz, "EmailFileLog");
    const QString server = testo(opz, "EmailServerSMTP");
    const QString mittente = testo(opz, "EmailInd");
    const QStringList a = destinatari(testo(opz, "EmailTo"));
    if (server.isEmpty())
        return rifiuto(fileLog, QStringLiteral("manca il server SMTP"));
    // Tested on the bare address, so that "Nome <>" counts as missing too.
    if (indirizzoNudo(mittente).isEmpty())
        return rifiuto(fileLog, QStringLiteral("manca l'indirizzo email di chi invia"));
    if (a.isEmpty())
        return rifiuto(fileLog, QStringLiteral("manca l'indirizzo email a cui si invia"));
    if (!QFileInfo(filePdf).isFile())
        return rifiuto(fileLog, QStringLiteral("file da inviare non trovato: ") + filePdf);

    const Esito<const FunzioniCurl *> &lib = libreria<FunzioniCurl>();
    if (!lib)
        return rifiuto(fileLog, lib.testo());
    const FunzioniCurl &lc = **lib;
    // Being static, the global initialisation runs once in the process, even with several threads,
    // and its result holds for all later e-mails.
    static const bool inizializzato = lc.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::unique_ptr<CURL, Libera> curl(inizializzato ? lc.easy_init() : nullptr);
    if (!curl)
        return rifiuto(fileLog, QStringLiteral("libreria di invio non disponibile"));
    CURL *c = curl.get();

    const bool ssl = Funzioni::UgualeTesto(testo(opz, "EmailUsaSSL"), u"S");
    long porta = 0;
    try {
        porta = Funzioni::ValLong(testo(opz, "EmailNumPorta"));
    } catch (const std::out_of_range &) {
        // A number too large for ValLong becomes -1, so that the range check below refuses it with
        // the same message as 70000.
        porta = -1;
    }
    if (porta < 0 || porta > 65535)
        return rifiuto(fileLog, QStringLiteral("numero porta SMTP non valido: ") + testo(opz, "EmailNumPorta"));
    if (porta == 0)
        porta = ssl ? 465 : 25;
    // Port 465 speaks TLS from the start; any other port with SSL upgrades the plain session.
    const QString schema = ssl && porta == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp");
    const QByteArray url = (schema + QStringLiteral("://") + server + u':' + QString::number(porta)).toUtf8();
    lc.easy_setopt(c, CURLOPT_URL, url.constData());
    // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, instead of going on in
    // clear. setopt takes variable arguments, hence the cast to the long it expects.
    lc.easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(ssl ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    const QByteArray login = testo(opz, "EmailLogin").toUtf8();
    const QByteArray pwd = testo(opz, "EmailPwd").toUtf8();
    // Without a login no credentials are set and the password is ignored.
    if (!login.isEmpty()) {
        lc.easy_setopt(c, CURLOPT_USERNAME, login.constData());
        lc.easy_setopt(c, CURLOPT_PASSWORD, pwd.constData());
    }
    // The envelope takes the bare address; the display name appears only in the From header.
    const QByteArray da = '<' + indirizzoNudo(mittente).toUtf8() + '>';
    lc.easy_setopt(c, CURLOPT_MAIL_FROM, da.constData());
    std::unique_ptr<curl_slist, Libera> rcpt;
    for (const QString &d : a) {
        const QByteArray r = '<' + indirizzoNudo(d).toUtf8() + '>';
        // slist_append copies the text, so r may end with the loop. It normally returns the same
        // head, which is why release() comes first: reset() would otherwise free the list just
        // extended.
        rcpt.reset(lc.slist_append(rcpt.release(), r.constData()));
    }
    // libcurl keeps the pointer and does not copy the list, so rcpt must live until easy_perform
    // has returned. The same holds for the headers.
    lc.easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    // Headers of the message.
    std::unique_ptr<curl_slist, Libera> intestazioni;
    const auto aggiungi = [&](const QByteArray &riga) {
        intestazioni.reset(lc.slist_append(intestazioni.release(), riga.constData()));
    };
    QByteArrayList aChi;
    for (const QString &d : a)
        aChi << intestazioneIndirizzo(d);
    aggiungi("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8());
    aggiungi("From: " + intestazioneIndirizzo(mittente));
    aggiungi("To: " + aChi.join(", "));
    aggiungi("Subject: " + intestazione(testo(opz, "EmailOggetto")));
    const QString risposta = testo(opz, "EmailReplay");
    // A setting without an address writes no header at all.
    if (!indirizzoNudo(risposta).isEmpty())
        aggiungi("Reply-To: " + intestazioneIndirizzo(risposta));
    QVariant notifica;
    opz.LeggiValore(QStringLiteral("EmailFlagNotifica"), TipoNome, notifica);
    if (notifica.isValid() && notifica.toBool())
        aggiungi("Disposition-Notification-To: " + intestazioneIndirizzo(mittente));
    aggiungi("MIME-Version: 1.0");
    lc.easy_setopt(c, CURLOPT_HTTPHEADER, intestazioni.get());

    // The text, then the PDF.
    std::unique_ptr<curl_mime, Libera> mime(lc.mime_init(c));
    curl_mimepart *parte = lc.mime_addpart(mime.get());
    QVariant corpo;
    // Not read through testo(), which would trim away blank lines at the start and end of the
    // body.
    opz.LeggiValore(QStringLiteral("EmailTesto"), TipoNome, corpo);
    const QByteArray corpoUtf8 = (corpo.isValid() ? corpo.toString() : QString()).toUtf8();
    lc.mime_data(parte, corpoUtf8.constData(), static_cast<size_t>(corpoUtf8.size()));
    lc.mime_type(parte, "text/plain; charset=UTF-8");
    // Keeps the body within the line length and the 7-bit characters that mail servers accept.
    lc.mime_encoder(parte, "quoted-printable");
    parte = lc.mime_addpart(mime.get());
    const QByteArray percorso = QFile::encodeName(filePdf);
    // The file is read during easy_perform, so it must stay in place until then. This call also
    // sets the attachment's name from the path, so mime_filename has to follow it.
    lc.mime_filedata(parte, percorso.constData());
    const QByteArray nomeFile = QFileInfo(filePdf).fileName().toUtf8();
    lc.mime_filename(parte, nomeFile.constData());
    lc.mime_type(parte, "application/pdf");
    lc.mime_encoder(parte, "base64");
    lc.easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // Zeroed so that motivo finds an empty text when libcurl writes nothing here.
    char errore[CURL_ERROR_SIZE] = {};
    lc.easy_setopt(c, CURLOPT_ERRORBUFFER, errore);
    lc.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    // The 180 seconds cover the whole transfer, including the 20 at most allowed for connecting.
    lc.easy_setopt(c, CURLOPT_TIMEOUT, 180L);
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    lc.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    lc.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &avanti);
    lc.easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(&annulla));
    // The progress function is called only with NOPROGRESS at 0; without this line annulla would
    // have no effect.
    lc.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode esito = lc.easy_perform(c);
    // Tested before the other errors, because motivo would report the clerk's own stop as a
    // refusal by the server.
    if (esito == CURLE_ABORTED_BY_CALLBACK)
        return rifiuto(fileLog, QStringLiteral("interrotto dall'utente - server: ") + server + u':' + QString::number(porta));
    if (esito != CURLE_OK)
        return rifiuto(fileLog, motivo(esito, errore) + QStringLiteral(" - server: ") + server + u':' + QString::number(porta));
    annota(fileLog, QStringLiteral("Email inviata a ") + a.join(QStringLiteral("; ")) + QStringLiteral(" - file: ") +
                        QFileInfo(filePdf).fileName());
    return {true, QString()};
}

// To be called before the first e-mail is sent, since the sender and the preparation step are both
// set here.
void installaEmail()
{
    InvioEmail::inviatore() = &InviaEmailSmtp;
    // Before a printed PDF is sent the progress window asks the login and prepares the e-mail.
    richiestaEmail() = [](OpzStampa &opzioni) { return ChiediDatiEmail(&opzioni, true); };
}

}  // namespace Stampa
