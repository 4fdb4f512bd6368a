/*
 * Plays the menu in memory for a program under test: the setters prepare variables, menu entries,
 * function answers and failures, and the MenuClient operations answer from them. Each of those
 * operations here calls entra before anything else, which logs the call and throws if the menu is
 * down or a failure was set, so a failed operation leaves the state behind it unchanged. The
 * setters and the plain readers (var, valCond, chiamate) skip entra: they are not logged and work
 * even with the menu down. Stored names pass through chiave both on writing and on lookup, and a
 * new table must do the same or its entries will not be found.
 */
#include "suite/core/MenuClientFinto.h"

#include <stdexcept>

// The working date is fixed rather than taken from the clock, so results that depend on it do not
// change from one day to the next.
MenuClientFinto::MenuClientFinto()
    : m_utente(QStringLiteral("Prova")),
      m_terminale(QStringLiteral("POSTO1")),
      m_dataLavoro(QDate(2025, 3, 14), QTime(9, 30))
{
}

// The failure stays in force for every later call of that operation until togliGuasto removes it.
// With an empty text, "FileIni" fails with "Il menu non ha eseguito FileIni".
void MenuClientFinto::impostaGuasto(const QString &operazione, const QString &testo)
{
    m_guasti.insert(chiave(operazione),
                    testo.isEmpty() ? QStringLiteral("Il menu non ha eseguito %1").arg(operazione) : testo);
}

void MenuClientFinto::togliGuasto(const QString &operazione)
{
    m_guasti.remove(chiave(operazione));
}

void MenuClientFinto::impostaVar(const QString &nome, const QVariant &valore)
{
    m_var.insert(chiave(nome), valore);
}

void MenuClientFinto::togliVar(const QString &nome)
{
    m_var.remove(chiave(nome));
}

// Builds the name with NomeParPers, as LeggiParPers does: section "Stampa" and key "Copie" are
// stored under "Personal.Stampa.§Copie".
void MenuClientFinto::impostaParPers(const QString &sezione, const QString &chiaveParametro, const QVariant &valore)
{
    impostaVar(NomeParPers(sezione, chiaveParametro), valore);
}

void MenuClientFinto::aggiungiVoce(const QString &keySec, const ::InfoLancio &info)
{
    m_voci.insert(chiave(keySec), info);
}

void MenuClientFinto::impostaFunzione(const QString &nome, Funzione funzione)
{
    m_funzioni.insert(chiave(nome), std::move(funzione));
}

void MenuClientFinto::impostaRispostaFunzione(const QString &nome, const QVariant &risposta)
{
    impostaFunzione(nome, [risposta](const QString &, QVariant &) { return risposta; });
}

// The whole query text is the key, so it must be given here as the program will ask it; the tipo
// passed to PrgInEsecuzione plays no part in the match.
void MenuClientFinto::impostaPrgInEsecuzione(const QString &richiesta, bool inEsecuzione)
{
    if (inEsecuzione)
        m_prgInEsecuzione.insert(chiave(richiesta));
    else
        m_prgInEsecuzione.remove(chiave(richiesta));
}

void MenuClientFinto::impostaRisultatoUltLancio(const QString &nome, const QString &testo)
{
    m_risultati.insert(chiave(nome), testo);
}

void MenuClientFinto::impostaLoginSql(const QString &login, const QString &password)
{
    m_loginSql = std::make_pair(login, password);
}

// Copies of the logged calls in the order they were made, including those that ended in an
// exception.
std::vector<MenuClientFinto::Chiamata> MenuClientFinto::chiamate(const QString &operazione) const
{
    std::vector<Chiamata> scelte;
    for (const Chiamata &c : m_chiamate) {
        if (c.operazione.compare(operazione, Qt::CaseInsensitive) == 0)
            scelte.push_back(c);
    }
    return scelte;
}

// Unlike LeggiVar, gives an invalid QVariant for a name never stored, with neither default nor
// marker, so a test can tell unset from empty.
QVariant MenuClientFinto::var(const QString &nome) const
{
    return m_var.value(chiave(nome));
}

QVariant MenuClientFinto::valCond(const QString &nome) const
{
    return m_valCond.value(chiave(nome));
}

// Delivers the command at once on the caller's stack, with none of the holding back described for
// commands that arrive during a wait. A missing receiver is a mistake in the test's setup, hence a
// logic_error and not an ErroreMenu. The result is an invalid QVariant if the handler leaves the
// answer untouched.
QVariant MenuClientFinto::inviaComandoAlProgramma(const QString &psIdMenu, const QString &psKeySec,
                                                  const QString &psCom, const QVariant &pvParam)
{
    if (!m_ricevitore)
        throw std::logic_error("il programma non ha impostato un ricevitore dei comandi");
    QVariant risposta;
    m_ricevitore->EseguiComando(psIdMenu, psKeySec, psCom, pvParam, risposta);
    return risposta;
}

void MenuClientFinto::entra(const QString &operazione, QVariantList argomenti)
{
    // Logged before the checks, so a test can also see the attempts that failed.
    m_chiamate.push_back(Chiamata{operazione, std::move(argomenti)});
    // Checked before the set failures: with the menu down, the error is NonInEsecuzione even for
    // an operation that has its own failure text.
    if (!m_inEsecuzione)
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, QStringLiteral("Il menu non è in esecuzione"));
    const auto guasto = m_guasti.constFind(chiave(operazione));
    if (guasto != m_guasti.constEnd())
        throw ErroreMenu(ErroreMenu::OperazioneFallita, *guasto);
}

void MenuClientFinto::Registra(const QString &opzM, const QString &opzP, const QString &opzPResto)
{
    entra(QStringLiteral("Registra"), {opzM, opzP, opzPResto});
    m_registrazione = Registrazione{opzM, opzP, opzPResto};
}

void MenuClientFinto::Deregistra()
{
    entra(QStringLiteral("Deregistra"));
    m_registrazione.reset();
}

QString MenuClientFinto::FileIni()
{
    entra(QStringLiteral("FileIni"));
    return m_fileIni;
}

QVariant MenuClientFinto::LeggiVar(const QString &nome, const QVariant &predefinito)
{
    entra(QStringLiteral("LeggiVar"), {nome, predefinito});
    // Reading this name is how a program asks the menu to prompt for the SQL login.
    if (nome.compare(QStringLiteral("ChiediPwdSql"), Qt::CaseInsensitive) == 0 && m_loginSql) {
        // The login is left in two other variables for the program to read next; the value
        // returned below is still that of the name asked, or its default.
        impostaVar(QStringLiteral("SqlLogin"), m_loginSql->first);
        impostaVar(QStringLiteral("SqlPwd"), m_loginSql->second);
    }
    return valoreVar(nome, predefinito);
}

QVariantList MenuClientFinto::LeggiVarElenco(const QStringList &nomi)
{
    // One log entry for the whole list, and values come from valoreVar directly: a failure set on
    // "LeggiVar" does not touch this call, and "ChiediPwdSql" in the list does not store the
    // login.
    entra(QStringLiteral("LeggiVarElenco"), {nomi});
    QVariantList valori;
    for (const QString &nome : nomi)
        valori << valoreVar(nome, QString());
    return valori;
}

QVariant MenuClientFinto::valoreVar(const QString &nome, const QVariant &predefinito) const
{
    const auto trovata = m_var.constFind(chiave(nome));
    if (trovata != m_var.constEnd())
        return *trovata;
    // An unset parameter gives the marker even when the caller passed a default, because
    // LeggiParPers relies on it to try the second section and key and to apply its own default.
    if (nome.startsWith(QStringLiteral("Personal."), Qt::CaseInsensitive))
        return MarcatoreNonImpostato;
    return predefinito;
}

void MenuClientFinto::ScriviVar(const QString &nome, const QString &opzioni, const QVariant &valore)
{
    entra(QStringLiteral("ScriviVar"), {nome, opzioni, valore});
    impostaVar(nome, valore);
}

QDateTime MenuClientFinto::DataLavoro()
{
    entra(QStringLiteral("DataLavoro"));
    return m_dataLavoro;
}

QString MenuClientFinto::NomeTerminale()
{
    entra(QStringLiteral("NomeTerminale"));
    return m_terminale;
}

QString MenuClientFinto::NomeUtente()
{
    entra(QStringLiteral("NomeUtente"));
    return m_utente;
}

::InfoLancio MenuClientFinto::InfoLancio()
{
    entra(QStringLiteral("InfoLancio"));
    return m_infoLancio;
}

QVariant MenuClientFinto::EseguiFunzione(const QString &nome, const QString &destinatario, QVariant &argomento)
{
    // The argument is logged as it was on entry, before the function below can change it through
    // the reference.
    entra(QStringLiteral("EseguiFunzione"), {nome, destinatario, argomento});
    // The text is kept whether or not a function is set for "MsgBox", so giving an answer does not
    // lose the message.
    if (nome.compare(QStringLiteral("MsgBox"), Qt::CaseInsensitive) == 0)
        m_messaggi.append(argomento.toString());
    const auto funzione = m_funzioni.constFind(chiave(nome));
    if (funzione != m_funzioni.constEnd())
        return (*funzione)(destinatario, argomento);
    return QString();
}

void MenuClientFinto::InviaComando(const QString &destinatario, const QString &comando)
{
    entra(QStringLiteral("InviaComando"), {destinatario, comando});
}

bool MenuClientFinto::PrgInEsecuzione(const QString &richiesta, int tipo)
{
    entra(QStringLiteral("PrgInEsecuzione"), {richiesta, tipo});
    return m_prgInEsecuzione.contains(chiave(richiesta));
}

QString MenuClientFinto::RisultatoUltLancio(const QString &nome, const QString &predefinito)
{
    entra(QStringLiteral("RisultatoUltLancio"), {nome, predefinito});
    return m_risultati.value(chiave(nome), predefinito);
}

void MenuClientFinto::ScriviValCond(const QString &nome, int tipo, bool flag, const QVariant &valore)
{
    entra(QStringLiteral("ScriviValCond"), {nome, tipo, flag, valore});
    // Stored by name alone: tipo and flag go only to the log, so writing the same name with
    // another tipo replaces the value.
    m_valCond.insert(chiave(nome), valore);
}

QVariant MenuClientFinto::LeggiValCond(const QString &nome, int tipo, bool flag)
{
    entra(QStringLiteral("LeggiValCond"), {nome, tipo, flag});
    return m_valCond.value(chiave(nome), QString());
}

void MenuClientFinto::AttivaDaId(const QString &psKeySec)
{
    entra(QStringLiteral("AttivaDaId"), {psKeySec});
    const auto voce = m_voci.constFind(chiave(psKeySec));
    // An unknown entry fails as a refusal by the menu would, and the previous launch information
    // stays current.
    if (voce == m_voci.constEnd())
        throw ErroreMenu(ErroreMenu::OperazioneFallita, QStringLiteral("Voce di menu inesistente: %1").arg(psKeySec));
    m_infoLancio = *voce;
}

void MenuClientFinto::TornaALanciatore(const QString &osKeyLancia, const QString &osKeySecLancia,
                                       const QString &osParamLancia)
{
    entra(QStringLiteral("TornaALanciatore"), {osKeyLancia, osKeySecLancia, osParamLancia});
}

void MenuClientFinto::MostraMenu(const QString &destinatario)
{
    entra(QStringLiteral("MostraMenu"), {destinatario});
}

void MenuClientFinto::RilasciaChiave(const QString &osKeySec)
{
    entra(QStringLiteral("RilasciaChiave"), {osKeySec});
}

void MenuClientFinto::RegistraFinestra(const QString &titolo, const QString &nomeFinestra, const QString &osKeySec)
{
    entra(QStringLiteral("RegistraFinestra"), {titolo, nomeFinestra, osKeySec});
    m_finestre.push_back(Finestra{titolo, nomeFinestra, osKeySec});
}
