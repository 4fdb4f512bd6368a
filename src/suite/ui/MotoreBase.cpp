#include "suite/ui/MotoreBase.h"

QVariant MotoreBase::LeggiVar(const QString &nome) const
{
    const auto it = m_var.find(nome.toLower());
    return it == m_var.end() ? QVariant() : it->second;
}

void MotoreBase::ScriviVar(const QString &nome, const QVariant &valore) { m_var[nome.toLower()] = valore; }
