#include "shell/Avanzamento.h"

Avanzamento &Avanzamento::globale()
{
    static Avanzamento a;
    return a;
}

void Avanzamento::ImpostaForm(QWidget *host) { m_host = host; }
void Avanzamento::Apri(int64_t totale, const QString &messaggio, const QString &)
{
    m_aperto = true;
    m_totale = totale;
    m_fatti = 0;
    m_messaggio = messaggio;
}
void Avanzamento::ApriSuForm(int64_t totale, const QString &messaggio, const QString &titolo)
{
    Apri(totale, messaggio, titolo);
}
void Avanzamento::Prepara(int64_t totale) { ImpostaTotale(totale, 0); }
void Avanzamento::ImpostaTotale(int64_t totale, int64_t fatti)
{
    m_totale = totale;
    m_fatti = fatti;
}
void Avanzamento::Avanza(int64_t fatti, const QString &messaggio)
{
    m_fatti = fatti;
    if (!messaggio.isEmpty())
        m_messaggio = messaggio;
}
void Avanzamento::Messaggio(const QString &messaggio) { m_messaggio = messaggio; }
void Avanzamento::Chiudi() { m_aperto = false; }
bool Avanzamento::aperto() const { return m_aperto; }
QString Avanzamento::messaggio() const { return m_messaggio; }
int64_t Avanzamento::fatti() const { return m_fatti; }
int64_t Avanzamento::totale() const { return m_totale; }
