#include "module/framework/U_cxLocalizer.h"

#include <QFile>
#include <QStringDecoder>

// Read by hand: the order of the sections is the order of the languages,
// which QSettings does not keep.
bool TcxLocalizer::LoadFromFile(const QString& arquivo)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes); // files written on the original platform
    m_nomes.clear();
    m_textos.clear();
    texto.remove(u'\r');
    for (const QString& linha : texto.split(u'\n')) {
        const QString l = linha.trimmed();
        if (l.isEmpty() || l.startsWith(u';'))
            continue;
        if (l.startsWith(u'[') && l.endsWith(u']')) {
            m_nomes.append(l.mid(1, l.size() - 2).trimmed());
            m_textos.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype igual = l.indexOf(u'=');
        if (igual > 0 && !m_textos.isEmpty())
            m_textos.last().insert(l.left(igual).trimmed(), l.mid(igual + 1));
    }
    m_indice = 0;
    return true;
}

void TcxLocalizer::SetLanguageIndex(int indice)
{
    m_indice = indice >= 0 && indice <= m_nomes.size() ? indice : 0;
}

QString TcxLocalizer::Translate(const QString& identificador, const QString& padrao) const
{
    if (!m_ativo || m_indice == 0)
        return padrao;
    return m_textos.at(m_indice - 1).value(identificador, padrao);
}
