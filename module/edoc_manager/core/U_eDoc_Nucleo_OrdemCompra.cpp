// The cattle purchase order's list of the manager: the NF-e of the order's
// settlements, the SIG/SIF apuration of their slaughter batches and the
// ticked rows of the list.
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"

#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

namespace {

// The entry invoices ('F' the settlement's, 'P' its complement) and the
// outgoing return of each settlement of the order; a settlement still open
// hands over only the NF-e that already reached the authority (authorised,
// cancelled or denied).
constexpr char16_t SqlOrdemCompra[] =
    u"SELECT DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL, DECODE(NF.TIPO_DOCUMENTO, 1, 'S', 'E') TIPO,\n"
    u"       NVL(MD.CODIGO, '55') MODELO, NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO,\n"
    u"       SUBSTR(KORDA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) DESCRICAO_SITUACAO,\n"
    u"       SUBSTR(KORDA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO, NF.CATEGORIA,\n"
    u"       NF.ID_ENTIDADE_DEST, ENT.NOME RAZAO_SOCIAL, NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA,\n"
    u"       NF.VALOR_TOTAL, NF.USUARIO_CRIACAO CRIACAO, NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO,\n"
    u"       NF.CODIGO_EMPRESA, NF.SITUACAO, NF.FORMA_EMISSAO, NF.TIPO_DOCUMENTO, NF.SEQUENCIAL_NOTA\n"
    u"  FROM KORDA_NFE.NOTA_FISCAL NF\n"
    u"  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = "
    u"NF.ID_MODELO_DOCUMENTO_EFD\n"
    u"  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"
    u" WHERE NF.ID_NOTA_FISCAL IN (\n"
    u"       SELECT N.ID_NOTA_FISCAL\n"
    u"         FROM KORDA_PEC.ACERTO A\n"
    u"         JOIN KORDA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO\n"
    u"         JOIN KORDA_NFE.NOTA_FISCAL N ON N.SEQUENCIAL_NOTA = AN.SEQUENCIAL_NOTA_ENTRADA\n"
    u"                                     AND N.TIPO_DOCUMENTO = 0\n"
    u"        WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
    u"          AND AN.TIPO IN ('F', 'P')\n"
    u"          AND (A.SITUACAO = 'F' OR N.SITUACAO IN ('A', 'C', 'G'))\n"
    u"       UNION\n"
    u"       SELECT N.ID_NOTA_FISCAL\n"
    u"         FROM KORDA_PEC.ACERTO A\n"
    u"         JOIN KORDA_NFE.NOTA_FISCAL N ON N.SEQUENCIAL_NOTA = A.SEQ_NOTA_SAIDA_DEVOLUCAO\n"
    u"                                     AND N.TIPO_DOCUMENTO = 1\n"
    u"        WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
    u"          AND (A.SITUACAO = 'F' OR N.SITUACAO IN ('A', 'C', 'G')))\n"
    u" ORDER BY 2, NF.ID_NOTA_FISCAL";

// A batch whose slaughter date has a closed apuration (not reopened, 'A').
constexpr char16_t SqlApuracaoAbateFechada[] =
    u"SELECT COUNT(*)\n"
    u"  FROM KORDA_PEC.ACERTO A\n"
    u"  JOIN KORDA_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO\n"
    u"  JOIN KORDA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE\n"
    u"  JOIN KORDA_PCP.SIGSIF_APURACAO_ABATE_LOTE SL ON SL.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"
    u"  JOIN KORDA_PCP.SIGSIF_APURACAO_ABATE S ON S.ID_SIGSIF_APURACAO_ABATE = SL.ID_SIGSIF_APURACAO_ABATE\n"
    u"                                       AND TRUNC(S.DATA_ABATE) = TRUNC(L.DATA)\n"
    u" WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
    u"   AND S.FECHAMENTO_DATA IS NOT NULL\n"
    u"   AND NVL(S.SITUACAO, ' ') <> 'A'";

} // namespace

void EdocManagerCore::criaOrdemCompra()
{
    m_Q_OrdemCompra = std::make_unique<db::Query>(m_banco);
    m_Q_OrdemCompra->SQL.SetText(QString::fromUtf16(SqlOrdemCompra));
    // SEL is the user's selection: edited in memory, never written back.
    m_Q_OrdemCompra->SetCachedUpdates(true);
}

bool EdocManagerCore::abreOrdemCompra(int id_ordem_compra)
{
    // The window is reused: a list an earlier entry left open would stand
    // before this one as the current document.
    m_Q_NFe->Close();
    m_Q_Romaneio->Close();
    db::Query& q = *m_Q_OrdemCompra;
    q.Close();
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).SetAsInteger(id_ordem_compra);
    q.Open();
    abreParametros(empresaDoDocumentoAtual());
    return !q.IsEmpty();
}

bool EdocManagerCore::apuracaoAbateFechada(double idOrdemCompraGado) const
{
    db::Query q(m_banco);
    q.SQL.SetText(QString::fromUtf16(SqlApuracaoAbateFechada));
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).SetAsFloat(idOrdemCompraGado);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

void EdocManagerCore::selecionarNotasOrdemCompra()
{
    db::Query& q = *m_Q_OrdemCompra;
    if (!q.Active() || q.IsEmpty())
        return;
    const int atual = q.RecNo();
    std::vector<int> registros;
    if (OrdemVisao)
        registros = OrdemVisao(TAbaEdoc::OrdemCompra);
    else
        for (int r = 1; r <= q.RecordCount(); ++r)
            registros.push_back(r);
    for (int r : registros) {
        q.SetRecNo(r);
        if (q.FieldByName(QStringLiteral("SEL")).AsString() == u"1")
            InsereClausulaIn(
                1, rtl::Variant(q.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString().toDouble()));
    }
    if (atual > 0)
        q.SetRecNo(atual);
}

void EdocManagerCore::repeteOperacoesNFe(TAbaEdoc aba)
{
    for (const auto& [chave, executa] : std::map(m_operacoes))
        if (chave.first == int(TAbaEdoc::NFe))
            m_operacoes[{int(aba), chave.second}] = executa;
}
