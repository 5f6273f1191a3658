#pragma once

#include <QString>

#include <vector>

// The user-interface language switch of the module's screens. Languages are
// numbered from 1; the active one is what screens translate their captions to.
class TsiLangDispatcher {
public:
    struct TIdioma {
        int Numero;
        QString Nome;
    };

    // 1 "Portuguese", 2 "Spanish", 3 "English"; 1 is active.
    TsiLangDispatcher();

    const std::vector<TIdioma>& Idiomas() const { return m_idiomas; }
    int ActiveLanguage() const { return m_ativo; }
    // A number that names no language leaves the first one active.
    void SetActiveLanguage(int numero);
    QString ActiveLanguageName() const;

private:
    std::vector<TIdioma> m_idiomas;
    int m_ativo = 1;
};
