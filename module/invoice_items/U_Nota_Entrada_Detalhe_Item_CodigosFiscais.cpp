// The item's nature of operation (CFOP), ICMS and IPI situation codes: the
// checks against the invoice, the descriptions and defaults they fill, and
// their lookups.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QScopeGuard>

#include <memory>

namespace {

QString SQLBaseCreditoCFOP()
{
    return QStringLiteral(
        "SELECT X.CODIGO_BASE_CREDITO, BC.DESCRICAO DESCRICAO_BASE_CREDITO,\n"
        "       X.CODIGO_TIPO_CREDITO, TC.DESCRICAO DESCRICAO_TIPO_CREDITO\n"
        "  FROM (SELECT (SELECT MIN(B.CODIGO_BASE_CREDITO) FROM KORDA_FIS.BASE_CREDITO_CFOP B\n"
        "                 WHERE B.CODIGO_NATUREZA_OPERACAO = N.CODIGO_NATUREZA_OPERACAO) "
        "CODIGO_BASE_CREDITO,\n"
        "               (SELECT MIN(T.CODIGO_TIPO_CREDITO) FROM KORDA_FIS.TIPO_CREDITO_CFOP T\n"
        "                 WHERE T.CODIGO_NATUREZA_OPERACAO = N.CODIGO_NATUREZA_OPERACAO) "
        "CODIGO_TIPO_CREDITO\n"
        "          FROM KORDA_MAT.NATUREZA_OPERACAO N\n"
        "         WHERE N.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO) X\n"
        "  LEFT JOIN KORDA_FIS.BASE_CREDITO_PIS_COFINS BC ON BC.CODIGO_BASE_CREDITO = X.CODIGO_BASE_CREDITO\n"
        "  LEFT JOIN KORDA_FIS.TIPO_CREDITO_PIS_COFINS TC ON TC.CODIGO_TIPO_CREDITO = X.CODIGO_TIPO_CREDITO\n"
        " WHERE X.CODIGO_BASE_CREDITO IS NOT NULL OR X.CODIGO_TIPO_CREDITO IS NOT NULL");
}

rtl::Variant Pesquisa(const QString& sql)
{
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* pesquisa = F_PesquisaGlobal2;
    if (!pesquisa) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        pesquisa = proprio.get();
    }
    return pesquisa->Open(sql, 2, 1, 1, pgWordSearch);
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit18Exit(QObject*)
{
    // The DIFAL tab follows the CFOP typed even when the exit refuses it.
    const auto difal = qScopeGuard([this] { ConfiguraAbaDifal(); });
    const bool brasil = PaisEmpresa() != 5860;
    db::Field& cfop = Item("CODIGO_NATUREZA_OPERACAO");
    CFOP_new = cfop.Value();
    const bool mudou = Mudou(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
    if (DBEdit18->text().trimmed().isEmpty()) {
        if (ItemEditando())
            cfop.Clear();
        rtl::Abort();
    }
    if (brasil) {
        if (!ValidaCfopEntrada(cfop.AsFloat())) {
            Foca(DBEdit18);
            rtl::Abort();
        }
        db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
        q.SQL.SetText(SQLBaseCreditoCFOP());
        q.ParamByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).SetValue(cfop.Value());
        q.Open();
        if (!ItemEditando())
            MainTable->Edit();
        if (q.IsEmpty() || q.Fields(0).IsNull() || q.Fields(2).IsNull()) {
            for (const char* nome : {"CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO", "CODIGO_TIPO_CREDITO",
                                     "DESCRICAO_TIPO_CREDITO"})
                Item(nome).Clear();
            Erro(QStringLiteral(
                     "É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de "
                     "Natureza de Operação, para o CFOP ") +
                 cfop.AsString() + QStringLiteral("! Por favor, verifique!"));
            Foca(DBEdit18);
            rtl::Abort();
        }
        if (mudou || Item("CODIGO_BASE_CREDITO").IsNull()) {
            Item("CODIGO_BASE_CREDITO").SetValue(q.Fields(0).Value());
            Item("DESCRICAO_BASE_CREDITO").SetValue(q.Fields(1).Value());
        }
        if (mudou || Item("CODIGO_TIPO_CREDITO").IsNull()) {
            Item("CODIGO_TIPO_CREDITO").SetValue(q.Fields(2).Value());
            Item("DESCRICAO_TIPO_CREDITO").SetValue(q.Fields(3).Value());
        }
    }

    db::Query natureza(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    natureza.SQL.SetText(QStringLiteral("SELECT TIPO_NATUREZA, NOME FROM KORDA_MAT.NATUREZA_OPERACAO\n"
                                        " WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO"));
    natureza.ParamByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).SetValue(cfop.Value());
    natureza.Open();
    if (natureza.IsEmpty()) {
        Erro(QStringLiteral("CFOP inexistente !"));
        Foca(DBEdit18);
        rtl::Abort();
    }
    if (Cabecalho("EH_FRETE").AsInteger() == 0) {
        const QString tipo = natureza.Fields(0).AsString();
        const QString ufEmpresa = Cabecalho("UF_EMPRESA").AsString();
        const QString ufFornecedor = Cabecalho("UF_CLIENTE_FORNECEDOR").AsString();
        QString recusa;
        if (ufEmpresa == ufFornecedor && tipo != u"DE")
            recusa = QStringLiteral("Não pode utilizar este CFOP, pois não é de Dentro do Estado!");
        else if (ufFornecedor == u"EX" && tipo != u"EI")
            recusa = QStringLiteral("Não pode utilizar esta CFOP, pois não é Exportação/Importação !");
        else if (ufEmpresa != ufFornecedor && tipo != u"FE" && ufFornecedor != u"EX")
            recusa = QStringLiteral("Não pode utilizar este CFOP, pois não é Fora do Estado!");
        if (!recusa.isEmpty() && brasil) {
            Erro(recusa);
            Foca(DBEdit18);
            rtl::Abort();
        }
        if (ItemEditando())
            Item("DESCRICAO_NATUREZA_OPERACAO").SetValue(natureza.Fields(1).Value());
    }
    Valor_Unitario();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20Exit(QObject*)
{
    const QString codigo = DBEdit20->text().trimmed();
    if (codigo.isEmpty()) {
        if (ItemEditando())
            Item("DESCRICAO_SITUACAO_TRIBUTARIA").Clear();
        return;
    }
    ValidaTrocaCSTMonofasica();
    const bool mudou = Mudou(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), true);
    V_TributacaoMonofasica = SituacaoMonofasica(codigo);
    if (mudou)
        CancelaLiberacao(chkLiberadoICMS);

    const double regimeEspecial = Q_Categoria.FieldByName(QStringLiteral("POSSUI_REGIME_ESPECIAL")).AsFloat();
    if (CategoriaMantemAliquota() && codigo == u"090") {
        if (!vImpostoEntradaAutomatico) {
            Habilita(DBEdit4, true);
            Habilita(DBEdit43, true);
        }
    } else if (!ValidaSituacaoICMS(
                   codigo, false, DBEdit4,
                   Q_Categoria.FieldByName(QStringLiteral("NOTA_TRANSFERENCIA_ICMS")).AsFloat(), DBEdit44,
                   chkLiberadoICMS, Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").AsString(), regimeEspecial)) {
        if (PaisEmpresa() != 5860) {
            MostraPaginaImposto("TSICMS", DBEdit20);
            return;
        }
    }
    ConfiguraDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, chkLiberadaValorDesoneracao,
                         regimeEspecial);

    if (ItemEditando())
        Item("DESCRICAO_SITUACAO_TRIBUTARIA")
            .SetValue(BuscaValorCampo(QStringLiteral("KORDA_FIS.SITUACAO_TRIBUTARIA"),
                                      QStringLiteral("descricao"),
                                      QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QString(), codigo));
    bool numero = false;
    const int tipo = BuscaValorCampo(QStringLiteral("KORDA_FIS.SITUACAO_TRIBUTARIA"),
                                     QStringLiteral("codigo_tipo_tributacao"),
                                     QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QString(), codigo)
                         .toString()
                         .toInt(&numero);
    V_CodigoTipoTributacao = numero ? tipo : 0;

    if (mudou && ItemEditando()) {
        Item("VALOR_ICMS_DESTACADO_NFE").SetAsFloat(0);
        if (V_TributacaoMonofasica) {
            AplicaTributacaoMonofasica();
            for (const char* nome :
                 {"LIBERA_QBCMONORETEN", "LIBERA_VICMSMONORETEN", "LIBERA_QBCMONORET", "LIBERA_VICMSMONORET"})
                Item(nome).SetAsInteger(0);
            CalculaICMSMonofasico();
        } else {
            for (const char* nome : {"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET",
                                     "ADREMICMSRET", "VICMSMONORET", "VICMSMONOOP", "VICMSMONODIF"})
                Item(nome).SetAsFloat(0);
            Item("MOTREDADREM").SetAsInteger(9);
            RotulosTributacaoMonofasica(false);
        }
    }

    Recalculo r;
    r.valor_imposto = Livre(chkLiberadoICMS);
    VerificaSituacao(r);
    Valor_Unitario();
    ConfiguraIcmsDestacado(V_CodigoTipoTributacao);
    if (mudou && LiminarExcluiIcmsBasePis(Cabecalho("CODIGO_FORNECEDOR").AsFloat()) == 1) {
        Recalculo pis;
        pis.valor_pis = Livre(chkLiberadoPIS);
        pis.valor_cofins = Livre(chkLiberadoCOFINS);
        pis.base_pis_cofins = true;
        VerificaSituacao(pis);
    }
    if (mudou)
        CalculaValorDesoneracao();
    RecalculaDifalItem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38Exit(QObject*)
{
    const QString codigo = DBEdit38->text().trimmed();
    const bool mudou = Mudou(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"), true);
    if (codigo.isEmpty()) {
        if (ItemEditando())
            Item("DESCRICAO_SITUACAO_IPI").Clear();
        return;
    }
    if (mudou)
        CancelaLiberacao(chkLiberadoIPI);
    if (!ValidaSituacaoIPI(codigo, false, DBEdit5, DBEdit48, chkLiberadoIPI) && PaisEmpresa() != 5860) {
        MostraPaginaImposto("TSIPI", DBEdit38);
        return;
    }
    if (ItemEditando())
        Item("DESCRICAO_SITUACAO_IPI")
            .SetValue(BuscaValorCampo(QStringLiteral("KORDA_FIS.SITUACAO_TRIBUTARIA_IPI"),
                                      QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_SITUACAO_IPI"),
                                      QString(), codigo));
    Recalculo r;
    r.valor_ipi = Livre(chkLiberadoIPI);
    r.base_ipi = mudou;
    VerificaSituacao(r);
}

// ---- Lookups

void TF_Nota_Entrada_Detalhe_Item_Novo::b_cfopClick(QObject*)
{
    Foca(DBEdit18);
    QString filtro;
    if (Cabecalho("EH_FRETE").AsInteger() != 1) {
        const QString ufEmpresa = Cabecalho("UF_EMPRESA").AsString();
        const QString ufFornecedor = Cabecalho("UF_CLIENTE_FORNECEDOR").AsString();
        filtro = ufEmpresa == ufFornecedor ? QStringLiteral(" AND TIPO_NATUREZA = 'DE'")
                 : ufFornecedor == u"EX"   ? QStringLiteral(" AND TIPO_NATUREZA = 'EI'")
                                           : QStringLiteral(" AND TIPO_NATUREZA = 'FE'");
    }
    const rtl::Variant codigo =
        Pesquisa(QStringLiteral("SELECT NOME \"Descrição\", CODIGO_NATUREZA_OPERACAO \"Código\"\n"
                                "  FROM KORDA_MAT.NATUREZA_OPERACAO\n"
                                " WHERE OPERACAO = 'E'") +
                 filtro + QStringLiteral("\n ORDER BY NOME"));
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("CODIGO_NATUREZA_OPERACAO").SetValue(codigo);
    DBEdit18Exit(DBEdit18);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_STributariaClick(QObject*)
{
    Foca(DBEdit20);
    const rtl::Variant codigo =
        Pesquisa(QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_SITUACAO_TRIBUTARIA \"Código\"\n"
                                "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA\n"
                                " ORDER BY DESCRICAO"));
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("CODIGO_SITUACAO_TRIBUTARIA").SetValue(codigo);
    DBEdit20Exit(DBEdit20);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton11Click(QObject*)
{
    Foca(DBEdit38);
    const rtl::Variant codigo =
        Pesquisa(QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_SITUACAO_IPI \"Código\"\n"
                                "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA_IPI\n"
                                " WHERE OPERACAO = 'E'\n"
                                " ORDER BY DESCRICAO"));
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("SITUACAO_TRIBUTARIA_IPI").SetValue(codigo);
    DBEdit38Exit(DBEdit38);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_sit_pis_cofinsClick(QObject*)
{
    Foca(DBEdit51);
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* pesquisa = F_PesquisaGlobal2;
    if (!pesquisa) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        pesquisa = proprio.get();
    }
    const rtl::Variant codigo = pesquisa->Open(
        QStringLiteral("SELECT CODIGO_SITUACAO_PIS_COFINS \"Código\", DESCRICAO \"Descrição\"\n"
                       "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                       " WHERE OPERACAO = 'E'\n"
                       " ORDER BY CODIGO_SITUACAO_PIS_COFINS"),
        1, 2, 1, pgWordSearch);
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("SITUACAO_TRIBUTARIA_PIS").SetValue(codigo);
    Item("SITUACAO_TRIBUTARIA_COFINS").SetValue(codigo);
    DBEdit51Exit(DBEdit51);
}
