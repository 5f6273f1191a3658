#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_ImportacaoXml.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Dialogs.h"

#include <array>
#include <cmath>

void TDeParaMotor::LigaEventosItens()
{
    // A new row's rates start at 0; its fields are found once, here.
    const std::array<db::Field*, 5> aliquotas = {&Campo("AliquotaIPI"), &Campo("AliquotaPis"),
                                                 &Campo("AliquotaCofins"), &Campo("AliquotaIcms"),
                                                 &Campo("AliquotaIcmsST")};
    RxMemoryData.OnNewRecord = [aliquotas](db::Dataset&) {
        for (db::Field* f : aliquotas)
            f->SetAsFloat(0);
    };
    const auto liga = [this](const char* campo, void (TDeParaMotor::*validacao)(db::Field&),
                             void (TDeParaMotor::*mudanca)(db::Field&)) {
        db::Field& f = Campo(campo);
        if (validacao)
            f.OnValidate = [this, validacao](db::Field& x) { (this->*validacao)(x); };
        if (mudanca)
            f.OnChange = [this, mudanca](db::Field& x) { (this->*mudanca)(x); };
    };
    liga("ProdutoPara", &TDeParaMotor::RxMemoryDataProdutoParaValidate, nullptr);
    Campo("ProdutoPara").OnChange = [this](db::Field&) { rxmDataProdutoChange(); };
    liga("CfopPara", &TDeParaMotor::RxMemoryDataCfopParaValidate, nullptr);
    liga("IcmsPara", &TDeParaMotor::RxMemoryDataIcmsParaValidate, &TDeParaMotor::RxMemoryDataIcmsParaChange);
    liga("IpiPara", &TDeParaMotor::RxMemoryDataIpiParaValidate, &TDeParaMotor::RxMemoryDataIpiParaChange);
    liga("CofinsPara", &TDeParaMotor::RxMemoryDataCofinsParaValidate,
         &TDeParaMotor::RxMemoryDataCofinsParaChange);
    liga("UnidadeMaterial", &TDeParaMotor::RxMemoryDataUnidadeMaterialValidate, nullptr);
    liga("FatorConversao", nullptr, &TDeParaMotor::RxMemoryDataFatorConversaoChange);
    liga("NotaRemessa", &TDeParaMotor::RxMemoryDataNotaRemessaValidate, nullptr);
}

// Material -------------------------------------------------------------------

void TDeParaMotor::RxMemoryDataProdutoParaValidate(db::Field& f)
{
    const QString codigo = f.AsString().trimmed();
    if (codigo.isEmpty())
        return;
    const rtl::Variant aplicacao = PrimeiroValor(
        QStringLiteral("SELECT APLICACAO_DIRETA FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = "
                       ":CODIGO_MATERIAL"),
        {{"CODIGO_MATERIAL", rtl::StrToFloat(codigo)}});
    Campo("AplicacaoDireta").SetValue(aplicacao);
    tela.AplicacaoDiretaEditavel = aplicacao.toInt() == 0;
    tela.GBDistribuicao = aplicacao.toInt() == 1;
}

void TDeParaMotor::rxmDataProdutoChange()
{
    AplicaMaterial(true);
}

// The material's name, units, factor, warehouse and direct application for
// the current row; the single-row rule compares the supplier's unit in upper
// case, the all-rows refresh as it stands.
void TDeParaMotor::AplicaMaterial(bool unidadeMaiuscula)
{
    const QString codigo = Campo("ProdutoPara").AsString().trimmed();
    if (codigo.isEmpty())
        return;
    const QString unidade =
        unidadeMaiuscula ? Campo("UnidadeMedida").AsString().toUpper() : Campo("UnidadeMedida").AsString();
    const auto q =
        AbreSQL(QStringLiteral(
                    "SELECT M.NOME, M.UNIDADE_MEDIDA_PRINCIPAL,\n"
                    "       NVL((SELECT MAX(U.CODIGO_UNIDADE_MEDIDA)\n"
                    "              FROM KORDA_MAT.CONVERSAO_UNIDADE C\n"
                    "              JOIN KORDA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = "
                    "C.UNIDADE_MEDIDA_CONVERSAO\n"
                    "             WHERE C.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
                    "               AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE), M.UNIDADE_MEDIDA_PRINCIPAL) "
                    "CODIGO_UNIDADE_MEDIDA\n"
                    "  FROM KORDA_MAT.V_MATERIAL M\n"
                    " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL AND M.SITUACAO = 'D'"),
                {{"UNIDADE", unidade}, {"CODIGO_MATERIAL", rtl::StrToFloat(codigo)}});
    if (q->IsEmpty()) {
        // The earlier generation tells the user the row lost its material.
        if (m_regras.MensagensCampos && !ImportacaoMultiCte)
            Avisa(PrefixoCampos() + QStringLiteral("Material não existe ou está bloqueado!"),
                  QStringLiteral("Material"), ui::MB_ICONINFORMATION);
        Atribui("ProdutoPara", rtl::Null);
        Atribui("DescricaoProdutoPara", rtl::Null);
        return;
    }
    Atribui("DescricaoProdutoPara", q->FieldByName(QStringLiteral("NOME")).Value());
    Atribui("UnidadeEstoque", q->FieldByName(QStringLiteral("UNIDADE_MEDIDA_PRINCIPAL")).Value());
    Atribui("UnidadeMaterial", q->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value());
    if (!Campo("UnidadeMaterial").AsString().isEmpty())
        AtualizaFatorConversao(codigo, Campo("UnidadeMaterial").AsString());
    // The refresh of all rows asks once for the direct order, before its loop.
    if (unidadeMaiuscula)
        verificaOrdemCompraDireta();
    if (Memo_OrdemCompra.isEmpty())
        FonteAlmoxarifado();
    else
        FonteAlmoxarifadoOrdens(!unidadeMaiuscula);
    PostaSeEditando();
    AtualizaFatorConversao(codigo, Campo("UnidadeMedida").AsString());
}

// Without linked purchase orders: the material's own warehouse of the
// company, else its lowest stocked warehouse of the company, else its own.
void TDeParaMotor::FonteAlmoxarifado()
{
    const rtl::Variant material = rtl::StrToFloat(Campo("ProdutoPara").AsString().trimmed());
    auto q = AbreSQL(
        QStringLiteral("SELECT M.APLICACAO_DIRETA, A.CODIGO_ALMOXARIFADO\n"
                       "  FROM KORDA_MAT.MATERIAL M\n"
                       "  JOIN KORDA_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO\n"
                       " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        {{"CODIGO_MATERIAL", material}, {"CODIGO_EMPRESA", CodigoEmpresa}});
    if (q->IsEmpty())
        q = AbreSQL(
            QStringLiteral("SELECT M.APLICACAO_DIRETA,\n"
                           "       NVL((SELECT MIN(E.CODIGO_ALMOXARIFADO)\n"
                           "              FROM KORDA_MAT.ESTOQUE E\n"
                           "              JOIN KORDA_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = "
                           "E.CODIGO_ALMOXARIFADO\n"
                           "             WHERE E.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
                           "               AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA), M.CODIGO_ALMOXARIFADO) "
                           "CODIGO_ALMOXARIFADO\n"
                           "  FROM KORDA_MAT.MATERIAL M\n"
                           " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL"),
            {{"CODIGO_MATERIAL", material}, {"CODIGO_EMPRESA", CodigoEmpresa}});
    if (q->IsEmpty())
        return;
    Atribui("CodigoAlmoxarifado", q->FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).Value());
    Atribui("AplicacaoDireta", q->FieldByName(QStringLiteral("APLICACAO_DIRETA")).Value());
    tela.AplicacaoDiretaEditavel = Campo("AplicacaoDireta").AsInteger() == 0;
}

void TDeParaMotor::atualizaDadosMateriais()
{
    if (Campo("ProdutoPara").AsString().trimmed().isEmpty())
        return;
    const bool comBO = solicita_boletim_ocorrencia == 1 && !RxMemoryBO.IsEmpty() && [this] {
        RxMemoryBO.First();
        return RxMemoryBO.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).AsFloat() > 0;
    }();
    const double bo =
        comBO ? RxMemoryBO.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).AsFloat() : 0;
    const db::Bookmark atual = RxMemoryData.GetBookmark();
    verificaOrdemCompraDireta();
    for (RxMemoryData.First(); !RxMemoryData.Eof(); RxMemoryData.Next()) {
        const QString codigo = Campo("ProdutoPara").AsString().trimmed();
        if (codigo.isEmpty())
            continue;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.V_MATERIAL M\n"
                                     " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL AND M.SITUACAO = 'D'");
        if (comBO)
            sql += QStringLiteral(
                "\n   AND M.CODIGO_MATERIAL IN (SELECT P.CODIGO_MATERIAL\n"
                "        FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B\n"
                "        JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO\n"
                "       WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV)");
        const rtl::Variant existe = comBO
                                        ? PrimeiroValor(sql, {{"CODIGO_MATERIAL", rtl::StrToFloat(codigo)},
                                                              {"ID_BOLETIM_OCORRENCIA_DEV", bo}})
                                        : PrimeiroValor(sql, {{"CODIGO_MATERIAL", rtl::StrToFloat(codigo)}});
        if (existe.toInt() == 0) {
            AvisaOuLevanta(QStringLiteral("Material não existe ou está bloqueado!"),
                           QStringLiteral("Material"), ui::MB_ICONINFORMATION);
            Atribui("ProdutoPara", rtl::Null);
            Atribui("DescricaoProdutoPara", rtl::Null);
            PostaSeEditando();
            continue;
        }
        AplicaMaterial(false);
        PostaSeEditando();
        if (Campo("AplicacaoDireta").AsInteger() == 1 && !Memo_OrdemCompra.isEmpty())
            geraDistribuicaoCustoOrdem(rtl::StrToFloat(codigo));
    }
    if (RxMemoryData.BookmarkValid(atual))
        RxMemoryData.GotoBookmark(atual);
}

bool TDeParaMotor::verificaAlmoxarifadoMaterial(double Material, double Almoxarifado)
{
    const rtl::Variant existe = PrimeiroValor(
        QStringLiteral(
            "SELECT COUNT(*) FROM KORDA_MAT.ESTOQUE\n"
            " WHERE CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO AND CODIGO_MATERIAL = :CODIGO_MATERIAL"),
        {{"CODIGO_ALMOXARIFADO", Almoxarifado}, {"CODIGO_MATERIAL", Material}});
    if (existe.toInt() > 0)
        return true;
    const QString texto =
        QStringLiteral("ATENÇÃO: O almoxarifado ") + QString::number(std::llround(Almoxarifado)) +
        u" não está permitido para o material/produto " + QString::number(std::llround(Material)) +
        u"!\r\nVerifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.";
    if (ImportacaoMultiCte)
        throw Excecao(texto);
    ui::MessageDlg(texto, ui::mtInformation, ui::mbOK);
    return false;
}

// CFOP -------------------------------------------------------------------------

bool TDeParaMotor::ExcecaoUfCfop()
{
    return PrimeiroValor(
               QStringLiteral(
                   "SELECT COUNT(*) FROM KORDA_MAT.CATEGORIA_EXCECAO_UF_CFOP\n"
                   " WHERE UF = :UF AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
               {{"UF", UfDestinatario}, {"SEQUENCIAL_CATEGORIA_ENTRADA", SeqCategoriaEntrada()}})
               .toInt() > 0;
}

namespace {

QString NaturezasEntrada(const QString& restricao)
{
    return QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO \"Código\", DESCRICAO \"Descrição\"\n"
                          "  FROM KORDA_MAT.NATUREZA_OPERACAO\n"
                          " WHERE OPERACAO = 'E'") +
           restricao;
}

QString PrimeiroDigito(char digito)
{
    return QStringLiteral("\n   AND TO_CHAR(CODIGO_NATUREZA_OPERACAO) LIKE '") + QLatin1Char(digito) +
           QStringLiteral("%'");
}

} // namespace

void TDeParaMotor::montaRegraCFOP()
{
    const QString de = Campo("CfopDe").AsString().trimmed();
    const QChar d = de.isEmpty() ? QChar() : de.at(0);
    if (!EhCTe() || m_regras.RegraCFOPPorDigito) {
        const char permitido = d == u'5' ? '1' : d == u'6' ? '2' : d == u'7' ? '3' : 0;
        ExisteRegraNFE = permitido != 0;
        SQLRegraCFOPNFE = permitido ? NaturezasEntrada(PrimeiroDigito(permitido)) : QString();
        return;
    }
    ExisteRegraCTE = true;
    if (UF != UfDestinatario && UF != u"EX")
        SQLRegraCFOPCTE = NaturezasEntrada(PrimeiroDigito('2'));
    else if (UF == u"EX")
        SQLRegraCFOPCTE = NaturezasEntrada(PrimeiroDigito('3'));
    else if (vPermiteTrasporteInterestadual == 1 && ExcecaoUfCfop())
        SQLRegraCFOPCTE = NaturezasEntrada({});
    else
        SQLRegraCFOPCTE = NaturezasEntrada(PrimeiroDigito('1'));
}

QString TDeParaMotor::SQLNaturezasPermitidas()
{
    if (ExisteRegraNFE)
        return SQLRegraCFOPNFE;
    const QString ufFornecedor =
        PrimeiroValor(QStringLiteral("SELECT UF FROM KORDA_MAT.FORNECEDOR WHERE CGC = :CGC"),
                      {{"CGC", CNPJEmitente}})
            .toString();
    // UfDestinatario is the company's state (read at loading); the earlier
    // forms know no interstate exception.
    if (vPermiteTrasporteInterestadual == 1 && !m_regras.ListasPorCodigo && ExcecaoUfCfop())
        return NaturezasEntrada({});
    return NaturezasEntrada(ufFornecedor == UfDestinatario ? QStringLiteral("\n   AND TIPO_NATUREZA = 'DE'")
                                                           : QStringLiteral("\n   AND TIPO_NATUREZA = 'FE'"));
}

void TDeParaMotor::RxMemoryDataCfopParaValidate(db::Field& f)
{
    if (!Confere)
        return;
    if (m_regras.CFOPPorTipoNatureza) {
        CFOPPorTipoNatureza(f.AsString().trimmed());
        return;
    }
    montaRegraCFOP();
    const QString cfop = f.AsString().trimmed();
    if (cfop.isEmpty())
        return;
    const rtl::Variant achou =
        PrimeiroValor(QStringLiteral("SELECT COUNT(*) FROM (") + SQLNaturezasPermitidas() +
                          QStringLiteral(") X WHERE X.\"Código\" = :CODIGO"),
                      {{"CODIGO", rtl::StrToFloatDef(cfop, -1)}});
    if (achou.toInt() > 0)
        return;
    validaCFOPOperacao();
    ui::MessageDlg(QStringLiteral("CFOP Inválido, ou não cadastrado!"), ui::mtWarning, ui::mbOK);
    rtl::Abort();
}

void TDeParaMotor::CFOPPorTipoNatureza(const QString& cfop)
{
    // The supplier is the first one of the issuer's tax number.
    const QString ufFornecedor =
        PrimeiroValor(QStringLiteral("SELECT UF FROM (\n"
                                     "SELECT UF FROM KORDA_MAT.FORNECEDOR WHERE CGC = :CGC\n"
                                     " ORDER BY CODIGO_FORNECEDOR\n"
                                     ") WHERE ROWNUM = 1"),
                      {{"CGC", CNPJEmitente}})
            .toString();
    const QString ufEmpresa =
        PrimeiroValor(QStringLiteral("SELECT UF FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
                                     ":CODIGO_EMPRESA"),
                      {{"CODIGO_EMPRESA", CodigoEmpresa}})
            .toString();
    const auto natureza =
        AbreSQL(QStringLiteral("SELECT CST_PADRAO_IPI FROM KORDA_MAT.NATUREZA_OPERACAO\n"
                               " WHERE OPERACAO = 'E' AND TIPO_NATUREZA = :TIPO\n"
                               "   AND CODIGO_NATUREZA_OPERACAO = :CODIGO"),
                {{"TIPO", ufFornecedor == ufEmpresa ? QStringLiteral("DE") : QStringLiteral("FE")},
                 {"CODIGO", rtl::StrToFloatDef(cfop, -1)}});
    if (natureza->IsEmpty()) {
        if (cfop.isEmpty())
            return;
        AvisaOuLevanta(QStringLiteral("CFOP inválido."), QStringLiteral("CFOP"), ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
    const db::Field& ipi = natureza->FieldByName(QStringLiteral("CST_PADRAO_IPI"));
    if (!ipi.IsNull() && !ipi.AsString().isEmpty())
        Atribui("IpiPara", ipi.AsString());
}

void TDeParaMotor::validaCFOPOperacao()
{
    const QString para = Campo("CfopPara").AsString().trimmed();
    const QString de = Campo("CfopDe").AsString().trimmed();
    const QChar p = para.isEmpty() ? QChar() : para.at(0);
    const bool caixa = m_regras.MensagensCampos;
    const auto mensagem = [&para, caixa](const QString& onde) -> QString {
        return (caixa ? QStringLiteral("O CFOP informado ") : QStringLiteral(" - O CFOP informado ")) + para +
               QStringLiteral(
                   " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para "
                   "utilização ") +
               onde + QStringLiteral("! Por favor, verifique!");
    };
    const QString dentro = QStringLiteral("Dentro do Estado");
    const QString fora = QStringLiteral("Fora do Estado");
    // The earlier generation warns and stops silently.
    const auto recusa = [caixa](const QString& texto) {
        if (!caixa || ImportacaoMultiCte)
            throw Excecao(texto);
        ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    };
    if (!EhCTe() || m_regras.RegraCFOPPorDigito) {
        const QChar d = de.isEmpty() ? QChar() : de.at(0);
        if (d == u'5' && p != u'1')
            recusa(mensagem(dentro));
        if (d == u'6' && p != u'2')
            recusa(mensagem(fora));
        if (d == u'7' && p != u'3')
            recusa(mensagem(QStringLiteral("em Exportação")));
        return;
    }
    if (vPermiteTrasporteInterestadual == 1 && ExcecaoUfCfop())
        return;
    if (UF == UfDestinatario && p != u'1')
        throw Excecao(mensagem(dentro));
    if (UF != UfDestinatario && p != u'2')
        throw Excecao(mensagem(fora));
}

// Tax situations -------------------------------------------------------------------

// A situation code that does not exist: the earlier generation's text
// begins with the form's prefix, under an information icon.
void TDeParaMotor::AvisaSituacao(const QString& texto, const QString& titulo)
{
    if (m_regras.MensagensCampos)
        Avisa(PrefixoCampos() + texto, titulo, ui::MB_ICONINFORMATION);
    else
        Avisa(texto, titulo, ui::MB_OK);
}

void TDeParaMotor::RxMemoryDataIcmsParaValidate(db::Field& f)
{
    const QString codigo = f.AsString().trimmed();
    if (!Confere || codigo.isEmpty())
        return;
    if (PrimeiroValor(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.SITUACAO_TRIBUTARIA\n"
                                     " WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO"),
                      {{"CODIGO", codigo}})
            .toInt() > 0)
        return;
    AvisaSituacao(QStringLiteral("ICMS inválido."), QStringLiteral("ICMS"));
    rtl::Abort();
}

void TDeParaMotor::RxMemoryDataIcmsParaChange(db::Field& f)
{
    if (!EhCTe()) {
        tela.AliquotaIcmsEditavel = false;
        return;
    }
    const rtl::Variant tipo =
        PrimeiroValor(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORDA_FIS.SITUACAO_TRIBUTARIA\n"
                                     " WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO"),
                      {{"CODIGO", f.AsString().trimmed()}});
    tela.AliquotaIcmsEditavel = tipo.toInt() == 1;
    if (!tela.AliquotaIcmsEditavel)
        Atribui("AliquotaIcms", 0.0);
}

void TDeParaMotor::RxMemoryDataIpiParaValidate(db::Field& f)
{
    const QString codigo = f.AsString().trimmed();
    if (!Confere || codigo.isEmpty())
        return;
    if (PrimeiroValor(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.SITUACAO_TRIBUTARIA_IPI\n"
                                     " WHERE CODIGO_SITUACAO_IPI = :CODIGO AND OPERACAO = 'E'"),
                      {{"CODIGO", codigo}})
            .toInt() > 0)
        return;
    AvisaSituacao(QStringLiteral("IPI inválido."), QStringLiteral("IPI"));
    rtl::Abort();
}

void TDeParaMotor::RxMemoryDataIpiParaChange(db::Field& f)
{
    if (!Confere)
        return;
    if (!EhCTe()) {
        tela.AliquotaIPIEditavel = false;
        return;
    }
    const rtl::Variant tipo =
        PrimeiroValor(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORDA_FIS.SITUACAO_TRIBUTARIA_IPI\n"
                                     " WHERE CODIGO_SITUACAO_IPI = :CODIGO AND OPERACAO = 'E'"),
                      {{"CODIGO", f.AsString().trimmed()}});
    tela.AliquotaIPIEditavel = tipo.toInt() == 1;
    if (!tela.AliquotaIPIEditavel)
        Atribui("AliquotaIPI", 0.0);
}

void TDeParaMotor::RxMemoryDataCofinsParaValidate(db::Field& f)
{
    const QString codigo = f.AsString().trimmed();
    if (!Confere || codigo.isEmpty())
        return;
    const auto q =
        AbreSQL(QStringLiteral("SELECT NVL(ALIQUOTA_PIS_NAO_CUMULATIVA, NVL(ALIQUOTA_PIS_CUMULATIVA,\n"
                               "           CASE WHEN CODIGO_TIPO_TRIBUTACAO <> 1 THEN 0 END)) ALIQ_PIS,\n"
                               "       NVL(ALIQUOTA_COFINS_NAO_CUMULATIVA, NVL(ALIQUOTA_COFINS_CUMULATIVA,\n"
                               "           CASE WHEN CODIGO_TIPO_TRIBUTACAO <> 1 THEN 0 END)) ALIQ_COFINS\n"
                               "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                               " WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO AND OPERACAO = 'E'"),
                {{"CODIGO", codigo}});
    if (q->IsEmpty()) {
        AvisaSituacao(QStringLiteral("PIS/Cofins inválido."), QStringLiteral("PIS/Cofins"));
        rtl::Abort();
    }
    if (!m_regras.ComplementosItem)
        return;
    const auto aplica = [&](const char* coluna, const char* aliquota, const char* base) {
        const rtl::Variant a = q->FieldByName(QString::fromUtf8(coluna)).Value();
        if (a.isNull())
            return;
        Campo(aliquota).SetValue(a);
        if (Campo(base).AsFloat() == 0 && a.toFloat() > 0)
            Campo(base).SetValue(Campo("ProdutoValorLiquido").Value());
    };
    aplica("ALIQ_PIS", "AliquotaPis", "BaseCalculoPIS");
    aplica("ALIQ_COFINS", "AliquotaCofins", "BaseCalculoCofins");
}

void TDeParaMotor::RxMemoryDataCofinsParaChange(db::Field& f)
{
    if (!EhCTe()) {
        tela.AliquotaPisCofinsEditavel = false;
    } else {
        const rtl::Variant tipo = PrimeiroValor(
            QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                           " WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO AND OPERACAO = 'E'"),
            {{"CODIGO", f.AsString().trimmed()}});
        tela.AliquotaPisCofinsEditavel = tipo.toInt() == 1;
        if (!tela.AliquotaPisCofinsEditavel) {
            Atribui("AliquotaPis", 0.0);
            Atribui("AliquotaCofins", 0.0);
        }
    }
    if (permiteAlterarAliqPISCOFINS)
        tela.AliquotaPisCofinsEditavel = true;
}

void TDeParaMotor::ValidaReducaoIcms(const QString& Texto)
{
    if (Texto.trimmed().isEmpty())
        return;
    const QString icms = Campo("IcmsPara").AsString().trimmed();
    QString texto;
    if (icms.isEmpty())
        texto =
            QStringLiteral("Para informar uma % Redução é necessário informar o ICMS. Por Favor, Verifique!");
    else if (icms != u"020" && icms != u"070")
        texto = QStringLiteral(
            "Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!");
    else
        return;
    Atribui("ReducaoIcms", rtl::Null);
    if (ImportacaoMultiCte)
        throw Excecao(texto);
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    rtl::Abort();
}

void TDeParaMotor::RxMemoryDataNotaRemessaValidate(db::Field& f)
{
    if (f.IsNull()) {
        Campo("SequencialNotaSaida").Clear();
        return;
    }
    const rtl::Variant nota = PrimeiroValor(
        QStringLiteral(
            "SELECT NS.SEQUENCIAL_NOTA_SAIDA\n"
            "  FROM KORDA_MAT.NOTA_SAIDA NS\n"
            "  JOIN KORDA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = "
            "NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
            "  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
            " WHERE NS.SITUACAO = 'I' AND NVL(CP.REMESSA_ARMAZENAGEM, 0) = 1\n"
            "   AND C.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F\n"
            "                         WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR)\n"
            "   AND NS.NOTA_SAIDA = :NOTA_SAIDA\n"
            "   AND EXISTS (SELECT 1 FROM KORDA_VEN.ITEM_SAIDA_PRODUTO I\n"
            "                 JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
            "                WHERE I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
            "                  AND P.CODIGO_MATERIAL = :CODIGO_MATERIAL)"),
        {{"CODIGO_FORNECEDOR", codigo_fornecedor},
         {"NOTA_SAIDA", f.Value()},
         {"CODIGO_MATERIAL", rtl::StrToFloatDef(Campo("ProdutoPara").AsString().trimmed(), 0)}});
    if (!nota.isNull()) {
        Campo("SequencialNotaSaida").SetValue(nota);
        return;
    }
    Avisa(QStringLiteral("Nota Remessa inválido ou não localizada."), QStringLiteral("Nota Remessa"),
          ui::MB_OK);
    Campo("SequencialNotaSaida").Clear();
    rtl::Abort();
}

// Units --------------------------------------------------------------------------

void TDeParaMotor::AtualizaFatorConversao(const QString& CodigoMaterial, const QString& UnidadeDANFE)
{
    const auto q = AbreSQL(QStringLiteral("SELECT FATOR_CONVERSAO FROM KORDA_MAT.V_CONVERSAO_UNIDADE\n"
                                          " WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                                          "   AND UNIDADE_MEDIDA_CONVERSAO = :UNIDADE_MEDIDA_CONVERSAO"),
                           {{"CODIGO_MATERIAL", rtl::StrToFloatDef(CodigoMaterial.trimmed(), 0)},
                            {"UNIDADE_MEDIDA_CONVERSAO", UnidadeDANFE.toUpper()}});
    if (q->IsEmpty())
        return;
    Atribui("FatorConversao", q->Fields(0).Value());
    PostaSeEditando();
}

void TDeParaMotor::RxMemoryDataFatorConversaoChange(db::Field& f)
{
    if (f.IsNull())
        return;
    Campo("QuantidadeCompra").SetValue(Campo("ProdutoQtde").Value());
    Campo("QuantidadeConvertida")
        .SetAsFloat(rtl::RoundTiesToEven(f.AsFloat() * Campo("ProdutoQtde").AsFloat(), 3));
    RxMemoryData.Post();
}

void TDeParaMotor::RxMemoryDataUnidadeMaterialValidate(db::Field& f)
{
    // The earlier generation takes the unit its lookups offer unchecked.
    const QString unidade = f.AsString().trimmed();
    if (unidade.isEmpty() || !m_regras.ComplementosItem)
        return;
    if (PrimeiroValor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.CONVERSAO_UNIDADE\n"
                                     " WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                                     "   AND UNIDADE_MEDIDA_CONVERSAO = :UNIDADE_MEDIDA_CONVERSAO"),
                      {{"CODIGO_MATERIAL", rtl::StrToFloatDef(Campo("ProdutoPara").AsString().trimmed(), 0)},
                       {"UNIDADE_MEDIDA_CONVERSAO", unidade}})
            .toInt() > 0)
        return;
    Avisa(QStringLiteral("Unidade de Medida não cadastrada para este material!"), QStringLiteral("Atenção"),
          ui::MB_ICONINFORMATION);
    rtl::Abort();
}

void TDeParaMotor::validaUnidadeMedida(const QString& unidade_medida)
{
    if (PrimeiroValor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.UNIDADE_MEDIDA\n"
                                     " WHERE CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA"),
                      {{"CODIGO_UNIDADE_MEDIDA", unidade_medida.toUpper()}})
            .toInt() == 0) {
        if (!m_regras.MensagensCampos || ImportacaoMultiCte)
            throw Excecao(QStringLiteral("Unidade de Medida informada não existe! Por Favor verifique!"));
        Avisa(PrefixoCampos() +
                  QStringLiteral("Unidade de Medida informada não existe! Por Favor verifique!"),
              QStringLiteral("Nota Entrada"), ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
}
