#include "module/integration/Integracao_CamposJson.h"

#include <QByteArray>

#include <cctype>
#include <cstring>

namespace camposjson {

// One pass over the whole text: it checks that the text is JSON and
// searches while it parses, so a large reply is read once, without a tree.
class Leitor {
public:
    Leitor(const QByteArray& texto, const QByteArray& chave)
        : m_p(texto.constData())
        , m_fim(texto.constData() + texto.size())
        , m_chave(chave)
    {
    }

    QString Busca()
    {
        espacos();
        if (m_p >= m_fim || *m_p != '{')
            return {};
        if (!objeto(true))
            return {};
        espacos();
        if (m_p != m_fim || m_falhaBusca || !m_achou)
            return {};
        return m_resultado;
    }

private:
    void espacos()
    {
        while (m_p < m_fim && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    // A string at m_p; its decoded text in texto when asked for.
    bool cadeia(QByteArray* texto)
    {
        if (m_p >= m_fim || *m_p != '"')
            return false;
        ++m_p;
        const char* inicio = m_p;
        bool escapes = false;
        while (m_p < m_fim && *m_p != '"') {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c < 0x20)
                return false;
            if (c == '\\') {
                escapes = true;
                ++m_p;
                if (m_p >= m_fim)
                    return false;
                if (*m_p == 'u') {
                    for (int i = 1; i <= 4; ++i)
                        if (m_p + i >= m_fim || !std::isxdigit(static_cast<unsigned char>(m_p[i])))
                            return false;
                    m_p += 4;
                } else if (!std::strchr("\"\\/bfnrt", *m_p)) {
                    return false;
                }
            }
            ++m_p;
        }
        if (m_p >= m_fim)
            return false;
        if (texto)
            *texto = escapes ? decodifica(inicio, m_p) : QByteArray(inicio, int(m_p - inicio));
        ++m_p;
        return true;
    }

    static QByteArray decodifica(const char* p, const char* fim)
    {
        QString r;
        while (p < fim) {
            if (*p != '\\') {
                r += QLatin1Char(*p++);
                continue;
            }
            ++p;
            switch (*p) {
            case 'b':
                r += u'\b';
                break;
            case 'f':
                r += u'\f';
                break;
            case 'n':
                r += u'\n';
                break;
            case 'r':
                r += u'\r';
                break;
            case 't':
                r += u'\t';
                break;
            case 'u':
                r += QChar(char16_t(QByteArray(p + 1, 4).toUShort(nullptr, 16)));
                p += 4;
                break;
            default:
                r += QLatin1Char(*p);
            }
            ++p;
        }
        return r.toUtf8();
    }

    // A number, true, false or null at m_p; its text in texto.
    bool escalar(QByteArray& texto, bool& nulo)
    {
        nulo = false;
        for (const char* palavra : {"true", "false", "null"}) {
            const qsizetype n = qsizetype(std::strlen(palavra));
            if (m_fim - m_p >= n && std::memcmp(m_p, palavra, size_t(n)) == 0) {
                m_p += n;
                nulo = palavra[0] == 'n';
                texto = nulo ? QByteArray() : QByteArray(palavra);
                return true;
            }
        }
        const char* inicio = m_p;
        if (m_p < m_fim && *m_p == '-')
            ++m_p;
        if (m_p >= m_fim || !std::isdigit(static_cast<unsigned char>(*m_p)))
            return false;
        if (*m_p == '0')
            ++m_p;
        else
            while (m_p < m_fim && std::isdigit(static_cast<unsigned char>(*m_p)))
                ++m_p;
        if (m_p < m_fim && *m_p == '.') {
            ++m_p;
            if (m_p >= m_fim || !std::isdigit(static_cast<unsigned char>(*m_p)))
                return false;
            while (m_p < m_fim && std::isdigit(static_cast<unsigned char>(*m_p)))
                ++m_p;
        }
        if (m_p < m_fim && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_fim && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p >= m_fim || !std::isdigit(static_cast<unsigned char>(*m_p)))
                return false;
            while (m_p < m_fim && std::isdigit(static_cast<unsigned char>(*m_p)))
                ++m_p;
        }
        texto = QByteArray(inicio, int(m_p - inicio));
        return true;
    }

    bool buscando() const { return !m_achou && !m_falhaBusca; }

    // Any value; buscando: the search looks into it.
    bool valor(bool busca)
    {
        espacos();
        if (m_p >= m_fim)
            return false;
        if (*m_p == '{')
            return objeto(busca);
        if (*m_p == '[')
            return lista(busca);
        if (*m_p == '"')
            return cadeia(nullptr);
        QByteArray t;
        bool nulo = false;
        return escalar(t, nulo);
    }

    bool lista(bool busca)
    {
        ++m_p; // '['
        espacos();
        if (m_p < m_fim && *m_p == ']') {
            ++m_p;
            if (busca && buscando())
                m_falhaBusca = true;
            return true;
        }
        bool primeiro = true;
        for (;;) {
            espacos();
            if (primeiro && busca && buscando()) {
                if (m_p >= m_fim || *m_p != '{') {
                    m_falhaBusca = true;
                    if (!valor(false))
                        return false;
                } else if (!objeto(true)) {
                    return false;
                }
            } else if (!valor(false)) {
                return false;
            }
            primeiro = false;
            espacos();
            if (m_p >= m_fim)
                return false;
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p != ']')
                return false;
            ++m_p;
            return true;
        }
    }

    bool objeto(bool busca)
    {
        ++m_p;                   // '{'
        bool encerrado = !busca; // the scan of this object ended
        espacos();
        if (m_p < m_fim && *m_p == '}') {
            ++m_p;
            return true;
        }
        for (;;) {
            espacos();
            QByteArray chave;
            if (!cadeia(encerrado || !buscando() ? nullptr : &chave))
                return false;
            espacos();
            if (m_p >= m_fim || *m_p != ':')
                return false;
            ++m_p;
            espacos();
            if (m_p >= m_fim)
                return false;
            const bool procura = !encerrado && buscando();
            if (!procura || *m_p == '{' || *m_p == '[') {
                if (!valor(procura))
                    return false;
            } else {
                QByteArray texto;
                bool nulo = false;
                if (*m_p == '"') {
                    if (!cadeia(&texto))
                        return false;
                } else if (!escalar(texto, nulo)) {
                    return false;
                }
                if (chave.trimmed().compare(m_chave, Qt::CaseInsensitive) == 0) {
                    encerrado = true;
                    if (!texto.isEmpty()) {
                        m_achou = true;
                        m_resultado = QString::fromUtf8(texto);
                    }
                }
            }
            espacos();
            if (m_p >= m_fim)
                return false;
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p != '}')
                return false;
            ++m_p;
            return true;
        }
    }

    const char* m_p;
    const char* m_fim;
    QByteArray m_chave;
    bool m_achou = false;
    bool m_falhaBusca = false;
    QString m_resultado;
};

} // namespace camposjson

QString getCamposJsonString(const QString& json, const QString& value)
{
    QByteArray ascii(json.size(), Qt::Uninitialized);
    char* d = ascii.data();
    for (const QChar c : json)
        *d++ = c.unicode() < 0x80 ? char(c.unicode()) : '?';
    return camposjson::Leitor(ascii, value.toLatin1()).Busca();
}
