#include "hostdb/DemoData.h"

#include "hostdb/AdiantamentoDemoData.h"
#include "hostdb/BancoCadastroDemoData.h"
#include "hostdb/BoletoGeracaoDemoData.h"
#include "hostdb/CartaFreteDemoData.h"
#include "hostdb/CategoriaDemoData.h"
#include "hostdb/CodBarDemoData.h"
#include "hostdb/CteDemoData.h"
#include "hostdb/CteNativoDemoData.h"
#include "hostdb/CteNativoViagemDemoData.h"
#include "hostdb/CteViagemDemoData.h"
#include "hostdb/CustoDemoData.h"
#include "hostdb/DeParaGradeDemoData.h"
#include "hostdb/DeruvGeracoesDemoData.h"
#include "hostdb/DivergenciaDemoData.h"
#include "hostdb/DocumentosDemoData.h"
#include "hostdb/DocumentosFaturamentoDemoData.h"
#include "hostdb/ExpedicaoDemoData.h"
#include "hostdb/FormularioDemoData.h"
#include "hostdb/FornecedorEnderecoDemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/GerenciadorGadoDemoData.h"
#include "hostdb/ImportacaoXmlDemoData.h"
#include "hostdb/ImpostosDemoData.h"
#include "hostdb/ImpressaoDemoData.h"
#include "hostdb/ImpressaoEsquemaDemoData.h"
#include "hostdb/ImpressaoNumeracaoDemoData.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/ItemFormDemoData.h"
#include "hostdb/ItensDemoData.h"
#include "hostdb/ItensPeriferiaDemoData.h"
#include "hostdb/LayoutNotaDemoData.h"
#include "hostdb/ModalidadeBancosDemoData.h"
#include "hostdb/ModalidadeDemoData.h"
#include "hostdb/ModelosDemoData.h"
#include "hostdb/MonitoramentoDemoData.h"
#include "hostdb/NativoDemoData.h"
#include "hostdb/NativoDocumentosDemoData.h"
#include "hostdb/NativoMDFeDemoData.h"
#include "hostdb/NativoNFeXmlDemoData.h"
#include "hostdb/NativoOrdemCompraGadoDemoData.h"
#include "hostdb/NativoRomaneioDemoData.h"
#include "hostdb/NfseDemoData.h"
#include "hostdb/NfseNativoDemoData.h"
#include "hostdb/OrdemCompraDemoData.h"
#include "hostdb/PartesDemoData.h"
#include "hostdb/SecaoItensDemoData.h"
#include "hostdb/SubRegistrosDemoData.h"
#include "hostdb/TituloCustoDemoData.h"
#include "hostdb/TituloEditorDemoData.h"
#include "hostdb/TituloHistoricoDemoData.h"
#include "hostdb/TitulosDemoData.h"
#include "hostdb/TitulosNotaDemoData.h"
#include "hostdb/VinculosDemoData.h"
#include "hostdb/XmlSaidasDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

namespace hostdb {

namespace {

void fillCompanyAndRegisters(db::Database& d)
{
    d.Execute(QStringLiteral("INSERT INTO KORDA.PARAMETERS (NAME) VALUES ('Korda Demonstração')"));
    d.Execute(
        QStringLiteral("INSERT INTO KORDA.CONFIG_KORDA (ATIVA_NOTA_ENTRADA_UNIFICADA, ATIVA_LOG_AUDITORIA, "
                       "CODIGO_PAIS_EMPRESA, MOEDA_NACIONAL, GERAR_ITEM_ENTRADA, PLANO_CONTAS_UNIFICADO, "
                       "VALIDA_SITUACAO_NE_FECHAMENTO, CALCULO_FATURAMENTO) "
                       "VALUES (1, 0, 55, 'REAL', 1, 1, 0, 1)"));
    const char* company = "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, "
                          "INSCRICAO_ESTADUAL, UF, CIDADE, ID_PAIS, RAMO_ATIVIDADE) "
                          "VALUES (:c, :r, :f, :cgc, :ie, :uf, :cid, 1058, :ramo)";
    run(d, company,
        {DemoCompany, u"Korda Demonstração Indústria e Comércio Ltda", u"Korda Demo", u"12.345.678/0001-95",
         u"110.042.490.114", u"SP", u"Campinas", u"Indústria"});

    const char* entity =
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CNPJ_CPF, UF, CIDADE, "
        "FORNECEDOR, ATIVA) VALUES (:id, :nome, :fantasia, :cnpj, :uf, :cidade, :forn, :ativa)";
    run(d, entity,
        {101, u"Aço Forte Distribuidora de Metais Ltda", u"Aço Forte", u"04.252.011/0001-10", u"SP",
         u"São Paulo", 1, 1});
    run(d, entity,
        {102, u"Plásticos Serrano S.A.", u"Serrano", u"33.000.167/0001-01", u"RS", u"Caxias do Sul", 1, 1});
    run(d, entity,
        {103, u"Transportes Rota Sul Ltda", u"Rota Sul", u"60.701.190/0001-04", u"PR", u"Curitiba", 1, 1});
    run(d, entity,
        {104, u"Embalagens Vale Verde Ltda (inativa)", u"Vale Verde", u"17.184.037/0001-10", u"MG",
         u"Uberlândia", 1, 0});
    run(d, entity, {201, u"Maria Demonstração", u"Maria", u"123.456.789-09", u"SP", u"Campinas", 0, 1});

    run(d,
        "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME, "
        "CTE_PERMITIR_FATURAR, VISUALIZAR_TITULO_PAGAR) VALUES (:c, :e, :n, :u, 1, 1)",
        {1, 201, u"Maria Demonstração", QString::fromUtf16(DemoUser)});

    const char* material = "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) "
                           "VALUES (:c, :d, :u)";
    run(d, material, {1001, u"Chapa de aço carbono 3 mm", u"KG"});
    run(d, material, {1002, u"Barra redonda de aço 1/2\"", u"BR"});
    run(d, material, {1003, u"Parafuso sextavado M8 x 30", u"UN"});
    run(d, material, {1004, u"Grânulo de polipropileno", u"KG"});
    run(d, material, {1005, u"Caixa de papelão ondulado 40x30x20", u"UN"});
}

} // namespace

void registerDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillCompanyAndRegisters);
    registerInvoiceDemoData();
    registerCategoriaDemoData();
    registerPartesDemoData();
    registerDivergenciaDemoData();
    registerItensDemoData();
    registerSecaoItensDemoData();
    registerTitulosDemoData();
    registerTituloEditorDemoData();
    registerModalidadeDemoData();
    registerSubRegistrosDemoData();
    registerCodBarDemoData();
    registerModalidadeBancosDemoData();
    registerBancoCadastroDemoData();
    registerXmlSaidasDemoData();
    registerImportacaoXmlDemoData();
    registerTitulosNotaDemoData();
    registerAdiantamentoDemoData();
    registerImpostosDemoData();
    registerOrdemCompraDemoData();
    registerVinculosDemoData();
    registerTituloHistoricoDemoData();
    registerDocumentosDemoData();
    registerCustoDemoData();
    registerItensPeriferiaDemoData();
    registerTituloCustoDemoData();
    registerDeParaGradeDemoData();
    registerFornecedorEnderecoDemoData();
    registerItemFormDemoData();
    registerImpressaoDemoData();
    registerImpressaoEsquemaDemoData();
    registerImpressaoNumeracaoDemoData();
    registerGerenciadorDemoData();
    registerExpedicaoDemoData();
    registerCteDemoData();
    registerCteViagemDemoData();
    registerCartaFreteDemoData();
    registerNativoDemoData();
    registerNativoMDFeDemoData();
    registerCteNativoDemoData();
    registerCteNativoViagemDemoData();
    registerMonitoramentoDemoData();
    registerBoletoGeracaoDemoData();
    registerLayoutNotaDemoData();
    registerModelosDemoData();
    registerDocumentosFaturamentoDemoData();
    registerNfseDemoData();
    registerNfseNativoDemoData();
    registerNativoDocumentosDemoData();
    registerNativoRomaneioDemoData();
    registerNativoOrdemCompraGadoDemoData();
    registerNativoNFeXmlDemoData();
    registerFormularioDemoData();
    registerGerenciadorGadoDemoData();
    registerDeruvGeracoesDemoData();
}

} // namespace hostdb
