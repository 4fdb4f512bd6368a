/*
 * Fills the print options with what an e-mail needs and looks up a customer's address.
 * PreparaEmail takes the settings through LeggiValEmail, replaces the placeholders in subject and
 * body, and writes the results into the options that InviaEmailSmtp later reads. CercaEmailCliente
 * works apart from that: it drives the search window and uses IndirizzoPreferito when the clerk
 * did not pick an address column. Both paths depend on the program state in stato(), and settings
 * that cannot be used are thrown as ErroreNumerato.
 */
#include "print/EmailStampa.h"

#include "common/DbComune.h"
#include "common/ui/Decodifica.h"
#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/OpzStampa.h"
#include "suite/ui/ZedOvoro.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace Stampa {

namespace {

// Without a menu, or with an invalid or null variable, the result is empty: callers cannot tell a
// missing setting from a blank one.
QString varMenu(const QString &nome)
{
    MenuClient *m = stato().menu;
    if (!m)
        return QString();
    const QVariant v = m->LeggiVar(nome, QString());
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The value stays invalid when LeggiValore puts nothing in it, which PreparaEmail takes as no
// e-mail asked for.
QVariant valoreOpz(const OpzStampa &opz, const QString &nome)
{
    QVariant v;
    opz.LeggiValore(nome, TipoNome, v);
    return v;
}

// The text is not trimmed, so it enters subject and body exactly as the options hold it.
QString testoOpz(const OpzStampa &opz, const QString &nome)
{
    const QVariant v = valoreOpz(opz, nome);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool vuoto(const QString &s) { return Funzioni::Vuoto(s); }

// The number of the subject/body pair. A blank setting chooses no pair; a text that is not a
// whole number is an error the caller sees (the e-mail is then not sent).
int numeroTesto()
{
    const QString t = varMenu(QStringLiteral("EmailNumTesto")).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    // toInt accepts the whole text or nothing: "2a" and "1.5" are both errors.
    const int n = t.toInt(&ok);
    if (!ok)
        throw ErroreNumerato(ErroreTestoEmail, QStringLiteral("Numero testo email non valido: ") + t);
    return n;
}

// A truth value as the settings keep it: a Boolean, a number (0 false), or a text reading
// "True"/"False", "Vero"/"Falso", "S"/"N" or a number. A blank setting is false (no notification
// asked); anything else is not a truth value.
bool verita(const QString &nome, const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The C locale makes the reading independent of the computer's settings. Any number other than
    // zero is true: "-1" is, "0.0" is not.
    const double n = QLocale::c().toDouble(t, &ok);
    if (ok)
        return n != 0;
    // Read as UTF-8 because of the accented "sì".
    for (const char *s : {"true", "vero", "s", "si", "sì"})
        if (Funzioni::UgualeTesto(t, QString::fromUtf8(s)))
            return true;
    for (const char *s : {"false", "falso", "n", "no"})
        if (Funzioni::UgualeTesto(t, QString::fromUtf8(s)))
            return false;
    throw ErroreNumerato(ErroreTestoEmail, QStringLiteral("Valore non valido per ") + nome + QStringLiteral(": ") + t);
}

}  // namespace

// Subject and body come together from one memo record, its description being the subject and its
// text the body; every other name is a menu variable. Throws when EmailNumTesto is not a whole
// number.
QString LeggiValEmail(const QString &nome)
{
    const bool oggetto = Funzioni::UgualeTesto(nome, u"EmailOggetto");
    if (oggetto || Funzioni::UgualeTesto(nome, u"EmailTesto")) {
        // The memo is read from the menu database, so this is opened first when its key is still
        // blank.
        if (stato().gsKeyDbMenu.trimmed().isEmpty())
            Comune::ApriDbMenu();
        const int n = numeroTesto();
        QString memo, descr;
        // Outside 1 to 5 nothing is read and both texts stay empty; a blank setting arrives here
        // as 0.
        if (n >= 1 && n <= 5)
            Comune::LeggiScriviMemo(QStringLiteral("PdfEmail"), n, memo, false, false, descr, false);
        return oggetto ? descr : memo;
    }
    QString valore = varMenu(nome);
    // Sender and reply address get EmailCentro as display name unless EmailTipoInvio is "S" or
    // "E": with "Ufficio" and "abc" the result is "Ufficio" in quotes followed by <abc>, the form
    // intestazioneIndirizzo takes apart. A blank address stays blank, so it can still be
    // recognised as missing.
    if ((Funzioni::UgualeTesto(nome, u"EmailInd") || Funzioni::UgualeTesto(nome, u"EmailReplay")) && !vuoto(valore)) {
        const QString tipo = varMenu(QStringLiteral("EmailTipoInvio"));
        if (!Funzioni::UgualeTesto(tipo, u"S") && !Funzioni::UgualeTesto(tipo, u"E"))
            valore = u'"' + varMenu(QStringLiteral("EmailCentro")) + QStringLiteral("\" <") + valore + u'>';
    }
    return valore;
}

// Goes through the table once, top to bottom. If §PersOgg§ gives "Stampa §Ora§", a subject
// prepared at 9:05 reads "Stampa 09:05", while in a body §Ora§ stays as written because its row is
// for subjects only.
QString SostituisciSegnaposti(const QString &testo, TestoEmail quale, const OpzStampa &opzioni, const QDateTime &adesso)
{
    // Month names are always Italian, whatever the language of the computer.
    const QLocale it(QLocale::Italian, QLocale::Italy);
    const QDate d = adesso.date();
    const QTime t = adesso.time();
    MenuClient *m = stato().menu;
    struct Segnaposto {
        const char16_t *nome;
        std::function<QString()> valore;
        bool oggetto, corpo;
    };
    // The order matters: a value put in may hold placeholders of later rows, which are replaced too.
    const Segnaposto tabella[] = {
        {u"§PersOgg§", [] { return LeggiValEmail(QStringLiteral("EmailPersOggetto")); }, true, true},
        {u"§Terminale§", [m] { return m ? m->NomeTerminale() : QString(); }, true, true},
        {u"§Login§", [] { return varMenu(QStringLiteral("Login")); }, true, true},
        {u"§Gruppo§", [] { return varMenu(QStringLiteral("Gruppo")); }, true, true},
        {u"§DescAzie§", [] { return varMenu(QStringLiteral("descazie")); }, true, true},
        {u"§CodiceAzie§", [] { return varMenu(QStringLiteral("codiceazie")); }, true, true},
        {u"§IdAzienda§", [] { return varMenu(QStringLiteral("idazienda")); }, true, true},
        {u"§DescPrg§", [&] { return testoOpz(opzioni, QStringLiteral("StampaDescPrg")); }, true, true},
        {u"§Titolo§", [&] { return testoOpz(opzioni, QStringLiteral("StampaCaption")); }, true, true},
        {u"§CodSta§", [&] { return opzioni.CodStampa; }, true, true},
        {u"§Data§", [&] { return d.toString(QStringLiteral("dd/MM/yyyy")); }, true, true},
        {u"§DataRov§", [&] { return d.toString(QStringLiteral("yyyyMMdd")); }, true, true},
        {u"§DataLong§", [&] { return it.toString(d, QStringLiteral("dd/MMMM/yyyy")); }, true, true},
        {u"§DataAbb§", [&] { return it.toString(d, QStringLiteral("dd/MMM/yyyy")); }, true, true},
        {u"§Ora§", [&] { return t.toString(QStringLiteral("hh:mm")); }, true, false},
        {u"§OraRid§", [&] { return t.toString(QStringLiteral("hhmm")); }, false, true},
    };
    QString r = testo;
    for (const Segnaposto &s : tabella) {
        if (quale == TestoEmail::Oggetto ? !s.oggetto : !s.corpo)
            continue;
        const QString nome = QString::fromUtf16(s.nome);
        // Tested first so that a value is worked out only when its placeholder occurs; some of
        // them read settings.
        if (!r.contains(nome, Qt::CaseInsensitive))
            continue;
        r = Funzioni::Sostituisci(r, nome, s.valore());
    }
    return r;
}

// Does nothing unless EmailInvia is true in the options. It can also throw after some values are
// written, for instance on a bad EmailNumTesto, so after an exception the options must not be used
// for sending.
void PreparaEmail(OpzStampa &opzioni, const QString &destinatario)
{
    const QVariant invia = valoreOpz(opzioni, QStringLiteral("EmailInvia"));
    if (!invia.isValid() || !verita(QStringLiteral("EmailInvia"), invia))
        return;

    const QString login = LeggiValEmail(QStringLiteral("EmailLogin"));
    const QString pwd = LeggiValEmail(QStringLiteral("EmailPwd"));
    const QString server = LeggiValEmail(QStringLiteral("EmailServerSMTP"));
    const QString emailTo = LeggiValEmail(QStringLiteral("EmailTo"));
    const QString temp = testoOpz(opzioni, QStringLiteral("EmailToTemp"));
    // One recipient from any of the three sources is enough. The message says only whether the
    // password is filled in, never what it is.
    if (vuoto(login) || vuoto(pwd) || vuoto(server) || (vuoto(destinatario) && vuoto(emailTo) && vuoto(temp)))
        throw ErroreNumerato(ErroreDatiEmail, QStringLiteral("Mancano dati necessari per l'invio dell'email") +
                                                  QStringLiteral("\r\n") + QStringLiteral(" - Login: ") + login +
                                                  QStringLiteral(" - pwd compilata: ") +
                                                  (vuoto(pwd) ? QStringLiteral("No") : QStringLiteral("Sì")) +
                                                  QStringLiteral(" - SMTP: ") + server + QStringLiteral(" - Emailto: ") +
                                                  emailTo + QStringLiteral(" - Ind.Temp: ") + temp);

    const auto scrivi = [&](const QString &nome, const QVariant &v) { opzioni.ScriviValore(nome, TipoNome, v); };
    // With a destinatario given, EmailTo in the options is left as it stands. Otherwise the
    // temporary address wins over the one in the settings.
    if (vuoto(destinatario))
        scrivi(QStringLiteral("EmailTo"), vuoto(temp) ? emailTo : temp);
    scrivi(QStringLiteral("EmailTipoInvio"), LeggiValEmail(QStringLiteral("EmailTipoInvio")));
    scrivi(QStringLiteral("EmailOggetto"), SostituisciSegnaposti(LeggiValEmail(QStringLiteral("EmailOggetto")),
                                                                 TestoEmail::Oggetto, opzioni,
                                                                 QDateTime::currentDateTime()));
    scrivi(QStringLiteral("EmailTesto"), SostituisciSegnaposti(LeggiValEmail(QStringLiteral("EmailTesto")),
                                                               TestoEmail::Corpo, opzioni, QDateTime::currentDateTime()));
    for (const char *n : {"EmailFileLog", "EmailInd", "EmailCentro", "EmailSMTPtipo", "EmailServerSMTP", "EmailReplay"})
        scrivi(QString::fromLatin1(n), LeggiValEmail(QString::fromLatin1(n)));
    // Written as a Boolean because InviaEmailSmtp reads it with toBool(), for which a text such as
    // "N" would be true.
    scrivi(QStringLiteral("EmailFlagNotifica"),
           verita(QStringLiteral("EmailFlagNotifica"), LeggiValEmail(QStringLiteral("EmailFlagNotifica"))));
    for (const char *n : {"EmailLogin", "EmailPwd", "EmailUsaSSL", "EmailDirStunnel", "EmailNumPorta", "EmailLogSee"})
        scrivi(QString::fromLatin1(n), LeggiValEmail(QString::fromLatin1(n)));
}

// The result is always 1 to 4, and CercaEmailCliente relies on that to index its columns. Numbers
// are clamped: "7" gives 4, while "-2" gives 0, matches no word below and ends as 1.
int IndirizzoPreferito(const QString &emailPredef)
{
    int n = 0;
    try {
        n = std::clamp<int>(Funzioni::ValInt(emailPredef), 0, 4);
    } catch (const std::out_of_range &) {
        // A number too large for ValInt gets the end the clamp would have given, judged by its
        // sign.
        n = emailPredef.trimmed().startsWith(u'-') ? 0 : 4;
    }
    if (n != 0)
        return n;
    const QString t = emailPredef.trimmed();
    const auto uno = [&](std::initializer_list<const char *> nomi) {
        for (const char *s : nomi)
            if (Funzioni::UgualeTesto(t, QString::fromLatin1(s)))
                return true;
        return false;
    };
    if (uno({"Principale", "Pri"}))
        return 1;
    if (uno({"Amministrativo", "Amm"}))
        return 2;
    if (uno({"Commerciale", "Comm"}))
        return 3;
    if (uno({"Spedizione", "Sped"}))
        return 4;
    return 1;
}

// Returns the address found, or an empty text when nothing was chosen. colonna tells which address
// column the clerk picked, 1 to 4, and is 0 when the choice was made on another column, even if an
// address is returned.
QString CercaEmailCliente(QLineEdit *casella, QWidget *etichetta, int tasto, Qt::KeyboardModifiers maiuscole,
                          const QString &filtro, bool nonScrivere, int &colonna)
{
    Q_UNUSED(maiuscole);
    colonna = 0;
    ZedOvoro *z = stato().zedOvoro;
    MenuClient *m = stato().menu;
    if (!z || !casella)
        return QString();
    // The captions can be changed by parameters; without a menu the defaults apply.
    const auto parametro = [m](const char *chiave, const char *predefinito) {
        const QString p = QString::fromLatin1(predefinito);
        return m ? LeggiParPers(*m, QStringLiteral("Clienti"), QString::fromLatin1(chiave), QVariant(p)).toString() : p;
    };
    const QString didascalie[4] = {parametro("DescEmailPri", "Principale"), parametro("DescEmailAmm", "Amministrativo"),
                                   parametro("DescEmailComm", "Commerciale"), parametro("DescEmailSped", "Spedizioni")};
    const QString colonne[4] = {QStringLiteral("Email"), QStringLiteral("Email2"), QStringLiteral("Email3"),
                                QStringLiteral("Email4")};
    for (int n = 1; n <= 4; ++n) {
        z->FrmAiuto().impostaPar(QStringLiteral("NomeCol%1").arg(n), colonne[n - 1]);
        z->FrmAiuto().impostaPar(QStringLiteral("DescCol%1").arg(n), didascalie[n - 1]);
    }
    // Cleared before the search opens, or the choice of an earlier search would be read below as
    // the present one.
    z->Ricerca().impostaPar(QStringLiteral("RetField"), QString());
    z->Ricerca().impostaPar(QStringLiteral("Text"), QString());

    int scelto = 0;
    // Only F2 to F5 open the search. With another key scelto stays 0 and the cleared RetField
    // normally ends the method just below.
    if (tasto >= Qt::Key_F2 && tasto <= Qt::Key_F5)
        Comune::ApriAiutoRic(QStringLiteral("Conto"), casella, etichetta, tasto, {filtro}, scelto,
                             QStringLiteral("Email,Email2,Email3,Email4,"));
    const QString campo = z->Ricerca().ovLeggiPar(QStringLiteral("RetField")).toString();
    if (campo.isEmpty() && scelto == 0)
        return QString();

    const QString scelta = z->Ricerca().ovLeggiPar(QStringLiteral("Text")).toString();
    const bool colonnaEmail = campo.left(5).compare(QStringLiteral("Email"), Qt::CaseInsensitive) == 0;
    QString indirizzo;
    // A text picked in an address column is used as it is. For a choice on another column the
    // preferred address of the chosen record is read: "3" leads to Email3, and if that is blank to
    // Email.
    if (!vuoto(scelta) && colonnaEmail) {
        indirizzo = scelta;
    } else {
        const QString predef = m ? LeggiParPers(*m, QStringLiteral("StAltro"), QStringLiteral("EmailPredef"),
                                                QVariant(QStringLiteral("1")))
                                       .toString()
                                 : QStringLiteral("1");
        const int n = IndirizzoPreferito(predef);
        if (n != 1)
            indirizzo = z->Ricerca().RetVal(colonne[n - 1]).toString();
        // For n = 1 the first read was skipped, so Email is read only once.
        if (n == 1 || vuoto(indirizzo))
            indirizzo = z->Ricerca().RetVal(QStringLiteral("Email")).toString();
    }
    // The box is overwritten even when the chosen customer has no address, so an older one does
    // not remain in it.
    if (!nonScrivere)
        casella->setText(indirizzo);
    // Compared first because "Email" has no digit at its end; for the others the last character is
    // the column, "Email3" giving 3.
    if (Funzioni::UgualeTesto(campo, u"Email"))
        colonna = 1;
    else if (colonnaEmail)
        colonna = Funzioni::ValInt(campo.right(1));
    return indirizzo;
}

}  // namespace Stampa
