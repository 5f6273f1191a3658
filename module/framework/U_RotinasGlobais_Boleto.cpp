#include "module/framework/U_RotinasGlobais_Boleto.h"

#include "module/framework/ErroConversao.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_Utilitarios_Hash.h"

#include "platform/db/Query.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Dialogs.h"

#include <QRandomGenerator>
#include <QSettings>

#include <cstdint>

const QString ChaveInternaPadraoCriptografia =
    QStringLiteral("Kolvarin.Korda/NotaEntrada#HomologacaoBoleto=v1");
const QString ConfiguracaoChaveInternaCriptografia = QStringLiteral("Boleto/ChaveInternaCriptografia");

QString ChaveInternaCriptografia()
{
    const QString configurada = QSettings().value(ConfiguracaoChaveInternaCriptografia).toString();
    return configurada.isEmpty() ? ChaveInternaPadraoCriptografia : configurada;
}

namespace {

// The classic step keeps (b + c) mod 255 below 255, so a pair whose
// unkeyed value is 255 never appeared in a stored fingerprint. It marks an
// escaped character: codes 0, 255 and above, which the classic step cannot
// bring back, follow as two pairs holding the 16-bit code.
constexpr int marcaEscape = 255;

class ChaveCiclica {
public:
    explicit ChaveCiclica(const QString& chave)
        : m_bytes(TextoAnsi(chave))
    {
    }
    int proximo()
    {
        const int k = std::uint8_t(m_bytes.at(m_posicao));
        m_posicao = (m_posicao + 1) % m_bytes.size();
        return k;
    }

private:
    QByteArray m_bytes;
    qsizetype m_posicao = 0;
};

void escreveHex(QString& saida, int valor)
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    saida.append(QChar(hex[valor >> 4]));
    saida.append(QChar(hex[valor & 0x0F]));
}

int valorHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

class LeitorPares {
public:
    explicit LeitorPares(const QString& texto)
        : m_texto(texto)
    {
    }
    bool fim() const { return m_posicao >= m_texto.size(); }
    int proximo()
    {
        const QString par = m_texto.mid(m_posicao, 2);
        m_posicao += 2;
        const int alto = par.size() == 2 ? valorHex(par.at(0)) : -1;
        const int baixo = par.size() == 2 ? valorHex(par.at(1)) : -1;
        if (alto < 0 || baixo < 0)
            throw ErroInteiroInvalido(QStringLiteral("$") + par);
        return alto * 16 + baixo;
    }

private:
    const QString& m_texto;
    qsizetype m_posicao = 0;
};

QString cifra(const QString& texto, ChaveCiclica& chave)
{
    QString saida;
    saida.reserve(2 + 2 * texto.size());
    int b = int(QRandomGenerator::global()->bounded(256u));
    escreveHex(saida, b);
    for (QChar ch : texto) {
        const int c = ch.unicode();
        if (c >= 1 && c <= 254) {
            b = ((b + c) % 255) ^ chave.proximo();
            escreveHex(saida, b);
        } else {
            escreveHex(saida, marcaEscape ^ chave.proximo());
            escreveHex(saida, (c >> 8) ^ chave.proximo());
            b = (c & 0xFF) ^ chave.proximo();
            escreveHex(saida, b);
        }
    }
    return saida;
}

QString decifra(const QString& texto, ChaveCiclica& chave)
{
    LeitorPares pares(texto);
    int b = pares.proximo();
    QString saida;
    saida.reserve(texto.size() / 2);
    while (!pares.fim()) {
        const int v = pares.proximo();
        const int d = v ^ chave.proximo();
        if (d == marcaEscape) {
            const int alto = pares.proximo() ^ chave.proximo();
            const int ultimo = pares.proximo();
            const int baixo = ultimo ^ chave.proximo();
            saida.append(QChar(char16_t(alto << 8 | baixo)));
            b = ultimo;
            continue;
        }
        saida.append(QChar(char16_t(b < d ? d - b : d - b + 255)));
        b = v;
    }
    return saida;
}

} // namespace

QString CriptografaTexto(const QString& Modo, const QString& Texto, const QString& Chave)
{
    if (Modo != u"E" && Modo != u"D")
        return {};
    ChaveCiclica chave(Chave + ChaveInternaCriptografia());
    return Modo == u"E" ? cifra(Texto, chave) : decifra(Texto, chave);
}

QString TituloAvisoBoletoNaoHomologado()
{
    return QStringLiteral(".:: Advertência ::.");
}

QString MensagemBoletoNaoHomologado(const QString& Conta, double IdEspecieCobranca)
{
    return QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") + Conta +
           QStringLiteral(", espécie de cobrança ") + rtl::FormatFloat(u"00000", IdEspecieCobranca) +
           QStringLiteral(" ") +
           QStringLiteral(
               " e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!");
}

bool BoletoHomologado(const QString& Conta, bool Avisa, double SequencialContaCorrente,
                      double IdEspecieCobranca)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT VERSAO_PATCH, NVL(HOMOLOGADO, 0) HOMOLOGADO, CHAVE_BOLETO"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_FIN.HOMOLOGACAO_BOLETO"));
    q.SQL.Add(QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :id_especie_cobranca"));
    q.SQL.Add(QStringLiteral("   AND SEQUENCIAL_CONTA_CORRENTE = :sequencial_conta_corrente"));
    q.ParamByName(QStringLiteral("id_especie_cobranca")).SetAsFloat(IdEspecieCobranca);
    q.ParamByName(QStringLiteral("sequencial_conta_corrente")).SetAsFloat(SequencialContaCorrente);
    q.Open();
    const bool homologado = !q.Eof();
    if (!homologado && Avisa)
        ui::MessageBox(MensagemBoletoNaoHomologado(Conta, IdEspecieCobranca),
                       TituloAvisoBoletoNaoHomologado(), ui::MB_OK | ui::MB_ICONWARNING);
    return homologado;
}
