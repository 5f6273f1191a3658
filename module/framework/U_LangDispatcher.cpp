/*
 * Holds a fixed table of numbered languages and looks the active number up in it.
 */
#include "module/framework/U_LangDispatcher.h"

TsiLangDispatcher::TsiLangDispatcher()
    : m_idiomas{
          {1, QStringLiteral("Portuguese")}, {2, QStringLiteral("Spanish")}, {3, QStringLiteral("English")}}
{
}

void TsiLangDispatcher::SetActiveLanguage(int numero)
{
    for (const TIdioma& idioma : m_idiomas)
        if (idioma.Numero == numero) {
            m_ativo = numero;
            return;
        }
    // An unknown number, say 7, also discards the earlier choice instead of keeping it.
    m_ativo = 1;
}

QString TsiLangDispatcher::ActiveLanguageName() const
{
    for (const TIdioma& idioma : m_idiomas)
        if (idioma.Numero == m_ativo)
            return idioma.Nome;
    return {};
}
