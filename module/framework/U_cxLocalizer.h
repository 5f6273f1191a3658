#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The translation holder of the grid and editor controls. A translation
// file is an INI file with one section per language and one line per text
// (identifier=translation). Language index 0 is the controls' own texts;
// index 1 is the first language of the file, 2 the second, and so on.
class TcxLocalizer {
public:
    // Reads the languages of the file; false when it cannot be read.
    bool LoadFromFile(const QString& arquivo);
    QStringList Languages() const { return m_nomes; }

    int LanguageIndex() const { return m_indice; }
    void SetLanguageIndex(int indice);
    bool Active() const { return m_ativo; }
    void SetActive(bool ativo) { m_ativo = ativo; }

    // The active language's text for an identifier, else the given one.
    QString Translate(const QString& identificador, const QString& padrao) const;

private:
    QStringList m_nomes;
    QList<QHash<QString, QString>> m_textos;
    int m_indice = 0;
    bool m_ativo = false;
};
