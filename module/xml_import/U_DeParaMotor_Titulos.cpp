#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Dialogs.h"
#include "platform/xml/Node.h"

#include <algorithm>

// The payable titles of the mapping form: the CT-e's regeneration at every
// category, the manual rows, the supplier column and the supplier's open
// advances.

namespace {

void AtribuiTitulo(db::MemDataset& t, const char* campo, const rtl::Variant& valor)
{
    t.FieldByName(QString::fromUtf8(campo)).SetValue(valor);
}

rtl::Variant Emissao(const QString& data)
{
    double dia = 0;
    return rtl::TryStrToDate(data, dia) ? rtl::Variant::fromDateTime(dia) : rtl::Null;
}

} // namespace

ConsultaDePara TDeParaMotor::AbreVerificaTransportadora()
{
    return AbreSQL(
        QStringLiteral(
            "SELECT CASE WHEN NVL(C.FRETE, 0) = 1 AND NVL(T.ID_TRANSP_PARAMETROS_REGRAS, 0) > 0\n"
            "             AND NVL(K.UTILIZA_FECHAMENTO_FIN_FRETE, 0) = 1 THEN 1 ELSE 0 END "
            "GERA_TITULO_FRETE_AUTO,\n"
            "       P.NUMERO, P.PERCENTUAL, P.DIAS_VENCIMENTO, T.RAZAO_SOCIAL,\n"
            "       NVL(T.CRITERIO_APROVACAO_PARCELAS, 'T') CRITERIO_APROVACAO_PARCELAS,\n"
            "       (SELECT MAX(U.NUMERO) FROM KORDA_VEN.TRANSP_PARAMETROS_PARCELAS U\n"
            "         WHERE U.ID_TRANSP_PARAMETROS_REGRAS = T.ID_TRANSP_PARAMETROS_REGRAS) ULTIMA_PARCELA\n"
            "  FROM KORDA_MAT.FORNECEDOR F\n"
            "  LEFT JOIN KORDA_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = F.ID_ENTIDADE\n"
            "  LEFT JOIN KORDA_VEN.TRANSP_PARAMETROS_PARCELAS P\n"
            "    ON P.ID_TRANSP_PARAMETROS_REGRAS = T.ID_TRANSP_PARAMETROS_REGRAS\n"
            "  LEFT JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
            "    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
            "  LEFT JOIN KORDA.CONFIG_KORDA K ON 1 = 1\n"
            " WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
            " ORDER BY P.NUMERO"),
        {{"SEQUENCIAL_CATEGORIA_ENTRADA", SeqCategoriaEntrada()}, {"CODIGO_FORNECEDOR", codFornec}});
}

void TDeParaMotor::AdicionaTituloGerado(const rtl::Variant& Valor, const rtl::Variant& Vencimento,
                                        const QString& RazaoSocial, int Sequencial, int Aprovado)
{
    db::MemDataset& t = RxMTitulos;
    t.Append();
    AtribuiTitulo(t, "Fornecedor", codFornec);
    AtribuiTitulo(t, "RazaoSocial", RazaoSocial);
    AtribuiTitulo(t, "NumeroDuplicata", NumeroNota.left(7));
    AtribuiTitulo(t, "Valor", Valor);
    AtribuiTitulo(t, "DataVencimento", Vencimento);
    AtribuiTitulo(t, "Sequencial", Sequencial);
    AtribuiTitulo(t, "Aprovado", Aprovado);
    t.Post();
}

QStringList TDeParaMotor::ValoresTitulosCTe(const xml::Node& cobr)
{
    QStringList valores;
    for (xml::Node d = cobr.child("dup"); d; d = d.nextSibling("dup"))
        valores << d.child("vDup").text();
    if (valores.isEmpty())
        if (const xml::Node fat = cobr.child("fat"))
            valores << fat.child("vOrig").text();
    return valores;
}

void TDeParaMotor::geraTitulosAutomaticos()
{
    if (!EhCTe())
        return;
    const auto q = AbreVerificaTransportadora();
    tela.sbTitulos = true;
    TitulosEditaveis = true;
    // The advance rows stay, and what they cover comes off the document's
    // titles as the loading does: dropping them would pay the supplier twice.
    for (RxMTitulos.First(); !RxMTitulos.Eof();) {
        if (RxMTitulos.FieldByName(QStringLiteral("Adiantamento")).AsInteger() == 1)
            RxMTitulos.Next();
        else
            RxMTitulos.Delete();
    }
    const double adiantamentos = TotalAdiantamentos();
    const double total = NumeroXml(ValorTotal).toFloat();
    if (total != 0 && total <= adiantamentos)
        return;
    const QString razao =
        q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
    int sequencial = 0;
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("GERA_TITULO_FRETE_AUTO")).AsInteger() != 1) {
        const xml::Node cobr = Informacoes().child("infCTeNorm").child("cobr");
        double restante = adiantamentos;
        const auto titulo = [&](const QString& texto) {
            rtl::Variant valor = NumeroXml(texto);
            if (!valor.isNull() && restante > 0) {
                const double abatido = std::min(valor.toFloat(), restante);
                restante = rtl::RoundHalfAwayFromZero(restante - abatido, 2);
                valor = rtl::Variant(rtl::RoundHalfAwayFromZero(valor.toFloat() - abatido, 2));
                if (valor.toFloat() <= 0)
                    return;
            }
            AdicionaTituloGerado(valor, Emissao(DataEmissao), razao, sequencial++, 0);
        };
        for (const QString& valor : ValoresTitulosCTe(cobr))
            titulo(valor);
        return;
    }
    tela.sbTitulos = false;
    TitulosEditaveis = false;
    const double base = total - adiantamentos;
    double parcelas = 0;
    const double emissao = rtl::StrToDateDef(DataEmissao, 0);
    for (q->First(); !q->Eof(); q->Next()) {
        const std::int64_t numero = q->FieldByName(QStringLiteral("NUMERO")).AsInteger();
        const std::int64_t ultima = q->FieldByName(QStringLiteral("ULTIMA_PARCELA")).AsInteger();
        // Made again, the instalments are those the loading made: a carrier
        // whose rule is "T" gets no remainder and no title approved.
        const bool criterio =
            !m_regras.CriterioAprovacaoAoRegerar ||
            q->FieldByName(QStringLiteral("CRITERIO_APROVACAO_PARCELAS")).AsString() == u"S";
        double parcela;
        if (criterio && numero == ultima) {
            parcela = rtl::RoundHalfAwayFromZero(base - parcelas, 2);
        } else {
            parcela = rtl::RoundHalfAwayFromZero(
                q->FieldByName(QStringLiteral("PERCENTUAL")).AsFloat() * base / 100, 2);
            parcelas += parcela;
        }
        if (!(parcela > 0))
            continue;
        const double dias = q->FieldByName(QStringLiteral("DIAS_VENCIMENTO")).AsFloat();
        AdicionaTituloGerado(rtl::Variant(parcela), rtl::Variant::fromDateTime(emissao + dias),
                             q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(), sequencial++,
                             criterio && numero == 1 && ultima > 1 ? 1 : 0);
    }
}

void TDeParaMotor::sbInserirTituloClick()
{
    if (!EhCTe() || !TitulosEditaveis)
        return;
    db::MemDataset& t = RxMTitulos;
    t.Append();
    AtribuiTitulo(t, "Valor", 0.0);
    AtribuiTitulo(t, "NumeroDuplicata", QStringLiteral("0"));
    AtribuiTitulo(t, "DataVencimento", Emissao(DataEmissao));
    AtribuiTitulo(t, "Fornecedor", codFornec);
    AtribuiTitulo(t, "RazaoSocial", NomeEmitente);
    t.Post();
}

void TDeParaMotor::sbExcluirTituloClick()
{
    if (!EhCTe() || !TitulosEditaveis || RxMTitulos.IsEmpty())
        return;
    RxMTitulos.Delete();
}

bool TDeParaMotor::TituloEditavel() const
{
    return TitulosEditaveis && !(RxMTitulos.RecordCount() > 0 &&
                                 RxMTitulos.FieldByName(QStringLiteral("Adiantamento")).AsInteger() == 1);
}

void TDeParaMotor::FornecedorTituloButtonClick()
{
    if (!TituloEditavel())
        return;
    const QString codigo = pesquisaCodigo(6);
    if (codigo.isEmpty())
        return;
    if (RxMTitulos.State() == db::DataSetState::Browse)
        RxMTitulos.Edit();
    RxMTitulos.FieldByName(QStringLiteral("Fornecedor")).SetAsFloat(rtl::StrToFloat(codigo));
}

// A supplier code of 0 is no supplier (a CT-e issuer that is only a carrier):
// it is not looked up.
void TDeParaMotor::RxMTitulosFornecedorChange(db::Field& f)
{
    // The earlier generation checks every supplier written, 0 included.
    const bool caixa = m_regras.MensagensCampos;
    if (f.IsNull() || (f.AsFloat() == 0 && !caixa))
        return;
    const auto q = AbreSQL(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORDA_MAT.FORNECEDOR\n"
                                          " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
                           {{"CODIGO_FORNECEDOR", f.AsFloat()}});
    if (q->IsEmpty() && caixa) {
        AvisaOuLevanta(PrefixoCampos() + QStringLiteral("Fornecedor não existe!"), QStringLiteral("Títulos"),
                       ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
    if (q->IsEmpty())
        throw Excecao(QStringLiteral("Fornecedor não existe!"));
    if (RxMTitulos.State() == db::DataSetState::Browse)
        RxMTitulos.Edit();
    RxMTitulos.FieldByName(QStringLiteral("RazaoSocial")).SetAsString(q->Fields(0).AsString());
}

// Advances -------------------------------------------------------------------------

db::Query& TDeParaMotor::Q_Titulo_Adiantamento()
{
    if (!m_qTituloAdiantamento) {
        m_qTituloAdiantamento =
            std::make_unique<db::Query>(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
        db::Query& q = *m_qTituloAdiantamento;
        const QString familia = QStringLiteral(
            "SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F WHERE F.CGC = :CGC_FORNECEDOR\n"
            "         UNION SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F\n"
            "          WHERE F.CGC_MATRIZ IN (SELECT X.CGC_MATRIZ FROM KORDA_MAT.FORNECEDOR X\n"
            "                                  WHERE X.CGC = :CGC_FORNECEDOR)\n"
            "         UNION SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F\n"
            "          WHERE F.CGC IN (SELECT X.CGC_MATRIZ FROM KORDA_MAT.FORNECEDOR X WHERE X.CGC = "
            ":CGC_FORNECEDOR)\n"
            "         UNION SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F\n"
            "          WHERE F.CGC_MATRIZ = :CGC_FORNECEDOR");
        const QString grupo = QStringLiteral(
            "SELECT :CODIGO_EMPRESA FROM DUAL\n"
            "         UNION SELECT G.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL G WHERE G.CODIGO_EMPRESA_FILIAL = "
            ":CODIGO_EMPRESA\n"
            "         UNION SELECT G.CODIGO_EMPRESA_FILIAL FROM KORDA_FIS.FILIAL G\n"
            "          WHERE G.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
            "             OR G.CODIGO_EMPRESA IN (SELECT H.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL H\n"
            "                                      WHERE H.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)");
        const QString ressarcido = QStringLiteral("NVL(KORDA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_"
                                                  "RESSARCIMENTO(A.ID_ADIANTAMENTO_FORNECEDOR), 0)");
        q.SQL.SetText(
            QStringLiteral(
                "SELECT * FROM (\n"
                "SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO,\n"
                "       T.DATA_VENCIMENTO, T.VALOR,\n"
                "       T.VALOR - (NVL(V.VALOR_PAGO, 0)\n"
                "                  + NVL(KORDA_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(\n"
                "                        T.SEQUENCIAL_TITULO_PAGAR), 0)\n"
                "                  + %1) VALOR_ABERTO,\n"
                "       NVL((SELECT "
                "SUM(KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER))\n"
                "              FROM KORDA_FIN.ADIANTAMENTO_RESARCIMENTO R\n"
                "             WHERE R.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR), 0) "
                "RESSARCIMENTO_ABERTO,\n"
                "       T.DATA_BAIXA,\n"
                "       DECODE(T.ORIGEM, 'M', 'Materiais', 'T', 'Contratos', 'A', 'Adiantamento', 'D', "
                "'Diversos',\n"
                "              'P', 'Previsões', NULL) DESCRICAO_ORIGEM,\n"
                "       T.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,\n"
                "       CASE WHEN T.SITUACAO_APROVACAO = 'A' THEN 1 ELSE 0 END SITUACAO_APROVACAO,\n"
                "       CASE WHEN NVL(A.ANO_ORDEM_COMPRA, 0) <> 0 AND NVL(A.NUMERO_ORDEM_COMPRA, 0) <> 0\n"
                "            THEN A.ANO_ORDEM_COMPRA || '/' || A.NUMERO_ORDEM_COMPRA END OC,\n"
                "       A.ANO_ORDEM_COMPRA, A.NUMERO_ORDEM_COMPRA\n"
                "  FROM KORDA_FIN.TITULO_PAGAR T\n"
                "  LEFT JOIN KORDA_FIN.ADIANTAMENTO_FORNECEDOR A\n"
                "    ON A.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR\n"
                "  LEFT JOIN (SELECT SEQUENCIAL_TITULO_PAGAR, SUM(VALOR_PAGO) VALOR_PAGO\n"
                "               FROM KORDA_MAT.VENCIMENTOS_NOTA GROUP BY SEQUENCIAL_TITULO_PAGAR) V\n"
                "    ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
                "  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
                " WHERE T.ORIGEM IN ('A', 'T')\n"
                "   AND T.SEQUENCIAL_TITULO_PAGAR NOT IN (SELECT K.NUMERO FROM KORDA.CLAUSULA_IN K\n"
                "                                          WHERE K.CHAVE = 1 AND K.NUMERO IS NOT NULL)\n"
                "   AND T.CODIGO_FORNECEDOR IN (%2)\n"
                "   AND ((V.SEQUENCIAL_TITULO_PAGAR IS NULL AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL)\n"
                "        OR T.VALOR > NVL(V.VALOR_PAGO, 0) + %1)\n"
                "   AND T.CODIGO_EMPRESA IN (%3)\n"
                ") WHERE VALOR_ABERTO > 0\n"
                " ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA")
                .arg(ressarcido, familia, grupo));
        // Bound at every opening: a title click rewrites its ordering and reopens it.
        q.BeforeOpen = [this](db::Dataset& d) {
            auto& consulta = static_cast<db::Query&>(d);
            consulta.ParamByName(QStringLiteral("CGC_FORNECEDOR")).SetValue(CNPJEmitente);
            consulta.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(CodigoEmpresa);
        };
        q.AfterOpen = [](db::Dataset& d) {
            for (const char* campo : {"VALOR", "VALOR_ABERTO", "RESSARCIMENTO_ABERTO"})
                if (db::Field* f = d.FindField(QString::fromUtf8(campo)))
                    f->DisplayFormat = QStringLiteral(",0.00");
        };
    }
    return *m_qTituloAdiantamento;
}

void TDeParaMotor::AbreTituloAdiantamento()
{
    db::Query& q = Q_Titulo_Adiantamento();
    q.Close();
    q.Open();
}

void TDeParaMotor::AdicionaTituloAdiantamento(double ValorMaximo, double Fornecedor,
                                              const QString& RazaoSocial)
{
    db::Query& q = Q_Titulo_Adiantamento();
    const double aberto = q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat();
    const rtl::Variant titulo = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    db::MemDataset& t = RxMTitulos;
    t.Append();
    AtribuiTitulo(t, "Fornecedor", Fornecedor);
    AtribuiTitulo(t, "RazaoSocial", RazaoSocial);
    AtribuiTitulo(t, "Valor", aberto > ValorMaximo ? ValorMaximo : aberto);
    AtribuiTitulo(t, "NumeroDuplicata", q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString().left(7));
    AtribuiTitulo(t, "DataVencimento", q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).Value());
    AtribuiTitulo(t, "Sequencial", titulo.toInt());
    AtribuiTitulo(t, "SequencialTitulo", titulo);
    AtribuiTitulo(t, "Aprovado", q.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).Value());
    AtribuiTitulo(t, "Adiantamento", 1);
    t.Post();
}

void TDeParaMotor::OfereceAdiantamentos()
{
    AbreTituloAdiantamento();
    const int quantos = Q_Titulo_Adiantamento().RecordCount();
    if (quantos == 1) {
        if (ui::MessageDlg(
                QStringLiteral("Foi localizado um título de adiantamento lançado para esse fornecedor. "
                               "Deseja adicionar esse título na Nota Entrada?"),
                ui::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes)
            AdicionaTituloAdiantamento(nValotTotalNF, codFornec, NomeEmitente);
    } else if (quantos > 1) {
        if (ui::MessageDlg(
                QStringLiteral("Foram localizados adiantamentos lançados para esse fornecedor. Deseja "
                               "selecionar os títulos para adicionar na Nota Entrada?"),
                ui::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes &&
            abreSeletorAdiantamentos)
            abreSeletorAdiantamentos(nValotTotalNF);
    }
}
