#include "EditorCategoria.h"

#include <QLabel>

using namespace Qt::StringLiterals;

// What the category exit sets on a new invoice, by category.
TEST_F(EditorCategoriaTest, TabelaDeCategoriasNaNotaNova)
{
    struct Caso {
        int categoria;
        const char* modelo;
        const char* serie;
        const char* especie;
        bool transporte, impostos, energia, chave;
        int frete;
    };
    const Caso casos[] = {
        {1, "55", "001", "NFe", false, true, false, true, 0}, // NF-e purchase: series in the model's format
        {2, "01", "1", "NF", false, false, false, false, 0},  // model 1/1A: no access key, no taxes tab
        {4, "57", "1", "CTe", true, false, false, true, 1},   // freight on a CT-e: transport tab
        {6, "06", "U", "NFEE", false, true, true, false, 0},  // electric energy
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.categoria);
        NovaNota(c.categoria);
        run([&] { Cat().DBEdit28Exit(Cat().DBEdit28); });
        EXPECT_EQ(F("CODIGO_MODELO_DOCUMENTO").AsString(), QString::fromUtf8(c.modelo));
        EXPECT_EQ(F("SERIE").AsString(), QString::fromUtf8(c.serie));
        EXPECT_EQ(F("ESPECIE").AsString(), QString::fromUtf8(c.especie));
        EXPECT_EQ(F("ORIGEM").AsString(), u"M"_s);
        EXPECT_EQ(F("EH_FRETE").AsInteger(), c.frete);
        EXPECT_EQ(editor->vNF_Frete, c.frete);
        EXPECT_EQ(editor->v_codigo_modelo_documento_old, QString::fromUtf8(c.modelo));
        EXPECT_FALSE(F("NOME_CATEGORIA").AsString().isEmpty());
        EXPECT_EQ(AbaVisivel("tbsTransporte"), c.transporte);
        EXPECT_EQ(AbaVisivel("TabSheetImpostos"), c.impostos);
        EXPECT_EQ(AbaVisivel("tbsEnergia"), c.energia);
        EXPECT_FALSE(AbaVisivel("TabSheetFrete"));
        EXPECT_EQ(Cat().DBEdit_ChaveAcessoNFe->isEnabled(), c.chave);
        EXPECT_EQ(ui::controlColor(Cat().DBEdit_ChaveAcessoNFe), c.chave ? ui::clWindow : ui::clMenu);
        Nota().Cancel();
    }
}

// CREDITO_ICMS_ATIVO_PERMANENTE = 1 zeroes and locks the five values; another category opens them again.
TEST_F(EditorCategoriaTest, CreditoIcmsAtivoZeraETravaValores)
{
    NovaNota(5);
    for (const char* campo :
         {"TOTAL_PRODUTOS", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_SERVICO", "VALOR_TOTAL"})
        F(campo).SetAsFloat(123.45);
    F("FRETE").SetAsFloat(10);
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_EQ(editor->v_credito_icms_ativo_permanente, 1);
    for (const char* campo :
         {"TOTAL_PRODUTOS", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_SERVICO", "VALOR_TOTAL"})
        EXPECT_EQ(F(campo).AsFloat(), 0) << campo;
    EXPECT_EQ(F("FRETE").AsFloat(), 10); // not one of the five
    for (QWidget* w : std::initializer_list<QWidget*>{Tot().DBEdit7, Tot().DBEdit8, Tot().DBEdit9,
                                                      Tot().DBEdit29, Tot().DBEdit10}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(ui::controlColor(w), ui::clMenu);
    }
    EXPECT_TRUE(Tot().DBEdit6->isEnabled());

    F("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(1);
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_EQ(editor->v_credito_icms_ativo_permanente, 0);
    EXPECT_TRUE(Tot().DBEdit7->isEnabled());
    EXPECT_EQ(ui::controlColor(Tot().DBEdit10), ui::clWindow);
}

// A return category binds the partner to the client and clears the supplier; switching back clears the
// client.
TEST_F(EditorCategoriaTest, DevolucaoLigaClienteELimpaFornecedor)
{
    // The partner controls are the parties section's, found by their names on the editor.
    auto* label = editor->Controle<QLabel>(u"Label1");
    auto* codigo = editor->Controle<ui::DataEdit>(u"DBEdit1");
    auto* cnpj = editor->Controle<ui::DataEdit>(u"DBEdtCNPJPessoa");
    auto* razao = dynamic_cast<ui::DataAware*>(editor->FindComponent(u"DBText1"_s));
    ASSERT_TRUE(label && codigo && cnpj && razao);

    NovaNota(3);
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    F("CODIGO_CLIENTE").SetAsInteger(201);
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_TRUE(F("CODIGO_FORNECEDOR").IsNull());
    EXPECT_EQ(F("CODIGO_CLIENTE").AsInteger(), 201);
    EXPECT_EQ(label->text(), u"Cliente"_s);
    EXPECT_EQ(codigo->DataField(), u"CODIGO_CLIENTE"_s);
    EXPECT_EQ(cnpj->DataField(), u"CGC_CLIENTE"_s);
    EXPECT_EQ(razao->DataField(), u"RAZAO_SOCIAL_CLIENTE"_s);
    EXPECT_EQ(editor->CampoParceiro(), u"CODIGO_CLIENTE"_s);
    EXPECT_EQ(F("IMPRIME_NOTA").AsInteger(), 1);
    EXPECT_FALSE(editor->v_atualiza_boletim);
    // Issued by the company: no third-party access key.
    EXPECT_FALSE(Cat().DBEdit_ChaveAcessoNFe->isEnabled());

    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    F("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(1);
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_TRUE(F("CODIGO_CLIENTE").IsNull());
    EXPECT_EQ(F("CODIGO_FORNECEDOR").AsInteger(), 101);
    EXPECT_EQ(label->text(), u"Fornecedor"_s);
    EXPECT_EQ(codigo->DataField(), u"CODIGO_FORNECEDOR"_s);
    EXPECT_EQ(cnpj->DataField(), u"CGC_FORNECEDOR"_s);
    EXPECT_EQ(razao->DataField(), u"RAZAO_SOCIAL_FORNECEDOR"_s);
    EXPECT_EQ(editor->CampoParceiro(), u"CODIGO_FORNECEDOR"_s);
}

// Without the parties section's controls the exit still binds the fields.
TEST_F(EditorCategoriaTest, DevolucaoSemControlesDoParceiro)
{
    NovaNota(3);
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_TRUE(F("CODIGO_FORNECEDOR").IsNull());
}

// A company-issued return with its own numbering takes one more than the largest number in use.
TEST_F(EditorCategoriaTest, DevolucaoPropriaComNumeracaoControlada)
{
    exec("UPDATE KORDA_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1, SERIE_MATERIA_PRIMA = '2', "
         "ESPECIE_MATERIA_PRIMA = 'NFe' WHERE CODIGO_EMPRESA = 1");
    exec("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
         "ESPECIE) "
         "VALUES (1, 1, 7001, '2', 'NFe')");
    NovaNota(3);
    run([&] { Cat().DBEdit28Exit(); });
    // Numbered in the raw-material species and series (the model's defaults then apply, the
    // workspace not using NF-e).
    EXPECT_EQ(F("NOTA_ENTRADA").AsInteger(), 7002);
    EXPECT_EQ(F("ORIGEM").AsString(), u"M"_s);
    Nota().Cancel();

    NovaNota(3);
    F("NOTA_ENTRADA").SetAsInteger(55); // a number already typed stays
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_EQ(F("NOTA_ENTRADA").AsInteger(), 55);
}

// The energy model takes the company's connection type and voltage group for empty fields only.
TEST_F(EditorCategoriaTest, NotaDeEnergiaTomaParametrosDaEmpresa)
{
    NovaNota(6);
    F("CODIGO_GRUPO_TENSAO").SetAsInteger(8);
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_TRUE(AbaVisivel("tbsEnergia"));
    EXPECT_EQ(F("CODIGO_TIPO_LIGACAO").AsInteger(), 3);
    EXPECT_EQ(F("CODIGO_GRUPO_TENSAO").AsInteger(), 8);
    EXPECT_TRUE(Cat().qryTipoLigacao.Active());

    F("CODIGO_MODELO_DOCUMENTO").SetAsString(u"55"_s);
    run([&] { Cat().DBEdtModeloDocumentoExit(); });
    EXPECT_FALSE(AbaVisivel("tbsEnergia"));
    EXPECT_EQ(F("CODIGO_TIPO_LIGACAO").AsInteger(), 0);
    EXPECT_EQ(F("CODIGO_GRUPO_TENSAO").AsInteger(), 0);
}

TEST_F(EditorCategoriaTest, VinculosEAbasPelaCategoria)
{
    exec("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTRATO_DESPESA = 1, INFORMAR_EQUIPAMENTO_ITEM = 1, "
         "UTILIZA_INVOICE = 1, RELACIONAR_DOCUMENTOS = 1, IMPORTACAO = 1, PORTARIA_CAT108_2013 = 1, "
         "OBRIGATORIO_ORDEM_COMPRA = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2");
    auto* contrato = editor->Controle<QWidget>(u"grbContratoDespesas");
    ASSERT_NE(contrato, nullptr);
    // The purchase-order section's group.
    QWidget* ordens = editor->Controle<QWidget>(u"GroupBox1");
    ASSERT_NE(ordens, nullptr);
    NovaNota(2);
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_TRUE(ui::isShown(contrato));
    EXPECT_FALSE(ui::isShown(ordens));
    EXPECT_EQ(editor->Fcontrato_despesa, 1);
    EXPECT_EQ(editor->obriga_ordem_compra, 0);
    EXPECT_TRUE(AbaVisivel("TabSheetEquipamento"));
    EXPECT_TRUE(AbaVisivel("TabInvoice"));
    EXPECT_TRUE(AbaVisivel("tsDocumentosRelacionados"));
    EXPECT_TRUE(AbaVisivel("tbsTransporte")); // an import category keeps the transport tab
    EXPECT_TRUE(editor->v_nf_importacao_cat108);
    EXPECT_GE(editor->Panel1->minimumHeight(), 320) << "the contract group's taller floor";
}

TEST_F(EditorCategoriaTest, NotaNavegadaNaoMudaAsAbas)
{
    ASSERT_TRUE(Nota().Locate(u"NOTA_ENTRADA"_s, {rtl::Variant(7781)})); // CT-e, closed
    editor->PageControl2->setTabVisible(u"tbsTransporte"_s, false);
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_EQ(Nota().State(), db::DataSetState::Browse);
    EXPECT_FALSE(AbaVisivel("tbsTransporte"));
    EXPECT_EQ(editor->NFeEstorno, 0);
}

// Model changes: 57 -> 55 hides the transport tab and clears the freight type and modality; 55 -> 57 shows
// it.
TEST_F(EditorCategoriaTest, TrocaDeModelo)
{
    AlteraNota(7781); // CT-e of the freight category
    editor->v_codigo_modelo_documento_old = F("CODIGO_MODELO_DOCUMENTO").AsString();
    ASSERT_EQ(editor->v_codigo_modelo_documento_old, u"57"_s);
    F("TIPO_FRETE").SetAsString(u"C"_s);
    F("CODIGO_MODELO_DOCUMENTO").SetAsString(u"55"_s);
    run([&] { Cat().DBEdtModeloDocumentoExit(); });
    EXPECT_FALSE(AbaVisivel("tbsTransporte"));
    EXPECT_TRUE(F("TIPO_FRETE").IsNull());
    EXPECT_EQ(F("ID_MODELO_DOCUMENTO_EFD").AsInteger(), 1);
    EXPECT_EQ(F("DESCRICAO_MODELO_DOCUMENTO").AsString(), u"NOTA FISCAL ELETRONICA"_s);
    EXPECT_EQ(editor->v_codigo_modelo_documento_old, u"55"_s);

    F("CODIGO_MODELO_DOCUMENTO").SetAsString(u"57"_s);
    run([&] { Cat().DBEdtModeloDocumentoExit(); });
    EXPECT_TRUE(AbaVisivel("tbsTransporte"));
    EXPECT_EQ(F("ID_MODELO_DOCUMENTO_EFD").AsInteger(), 3);
}

TEST_F(EditorCategoriaTest, ModeloNaoCadastradoAvisaEAborta)
{
    AlteraNota(1520);
    F("CODIGO_MODELO_DOCUMENTO").SetAsString(u"99"_s);
    ui::testing::DialogScript script;
    script.expect(u"Modelo do Documento inválido ou não cadastrado!"_s).ofType(ui::mtWarning);
    EXPECT_THROW(Cat().DBEdtModeloDocumentoExit(), rtl::AbortException);
    EXPECT_TRUE(F("ID_MODELO_DOCUMENTO_EFD").IsNull());
    EXPECT_TRUE(F("DESCRICAO_MODELO_DOCUMENTO").AsString().isEmpty());
}

// A series typed without its leading zeros is stored in the model's format; an empty one stays empty.
TEST_F(EditorCategoriaTest, SerieNoFormatoDoModelo)
{
    AlteraNota(1520); // model 55, format '000'
    F("SERIE").SetAsString(u"7"_s);
    run([&] { Cat().DBEdit3Exit(); });
    EXPECT_EQ(F("SERIE").AsString(), u"007"_s);
    EXPECT_EQ(Cat().DBEdit3->text(), u"007"_s);

    F("SERIE").Clear();
    run([&] { Cat().DBEdit3Exit(); });
    EXPECT_TRUE(F("SERIE").AsString().isEmpty());

    // Not a number: the database refuses it and the series stays as typed.
    F("SERIE").SetAsString(u"A1"_s);
    EXPECT_THROW(Cat().DBEdit3Exit(), db::DbError);
    EXPECT_EQ(F("SERIE").AsString(), u"A1"_s);
}

// The access-key check panel: only for a new, typed NF-e when the company asks for it.
TEST_F(EditorCategoriaTest, PainelDeConsultaDaChave)
{
    exec("UPDATE KORDA_MAT.NOTA_ENTRADA_PARAMETROS SET CONSULTA_CHAVE_ACESSO_SEFAZ = 1 WHERE CODIGO_EMPRESA "
         "= 1");
    int consultas = 0;
    Cat().ConsultaChaveSefaz = [&] { ++consultas; };

    NovaNota(1);
    run([&] { Cat().DBEdit28Exit(); });
    EXPECT_TRUE(ui::isShown(Cat().PnConsultaChaveAcesso));
    EXPECT_TRUE(Cat().TimerSefaz->Enabled());
    const QString chave = u"50241204252011000110550010000015201000010640"_s;
    F("CHAVE_ACESSO_NFE").SetAsString(chave);
    run([&] { Cat().DBEdit_ChaveAcessoNFeExit(); });
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(editor->v_ChaveAcessoNfe, chave);
    EXPECT_TRUE(Cat().btnConsultarChave->isEnabled());
    run([&] { Cat().DBEdit_ChaveAcessoNFeExit(); }); // the same key is not checked again
    EXPECT_EQ(consultas, 1);
    // A changed model re-checks the key.
    F("CODIGO_MODELO_DOCUMENTO").SetAsString(u"55"_s);
    run([&] { Cat().DBEdtModeloDocumentoExit(); });
    EXPECT_EQ(consultas, 2);
    EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"N"_s);

    F("IMPORTADA").SetAsInteger(1);
    run([&] { Cat().ExibeConsultaChaveSefaz(); });
    EXPECT_FALSE(ui::isShown(Cat().PnConsultaChaveAcesso));
    F("IMPORTADA").SetAsInteger(0);
    F("CODIGO_MODELO_DOCUMENTO").SetAsString(u"57"_s);
    run([&] { Cat().ExibeConsultaChaveSefaz(); });
    EXPECT_FALSE(ui::isShown(Cat().PnConsultaChaveAcesso));
    Nota().Cancel();

    AlteraNota(1520); // opened for a change
    run([&] { Cat().ExibeConsultaChaveSefaz(); });
    EXPECT_FALSE(ui::isShown(Cat().PnConsultaChaveAcesso));
    EXPECT_FALSE(Cat().TimerSefaz->Enabled());
}

TEST_F(EditorCategoriaTest, ChaveVaziaOuImportadaNaoConsulta)
{
    exec("UPDATE KORDA_MAT.NOTA_ENTRADA_PARAMETROS SET CONSULTA_CHAVE_ACESSO_SEFAZ = 1 WHERE CODIGO_EMPRESA "
         "= 1");
    int consultas = 0;
    Cat().ConsultaChaveSefaz = [&] { ++consultas; };
    NovaNota(1);
    run([&] { Cat().DBEdit28Exit(); });
    editor->FErroChaveAcessoSefaz = u"S"_s;
    F("CHAVE_ACESSO_NFE").SetAsString(u"   "_s);
    run([&] { Cat().DBEdit_ChaveAcessoNFeExit(); });
    EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"N"_s);
    editor->FErroChaveAcessoSefaz = u"S"_s;
    F("CHAVE_ACESSO_NFE").SetAsString(u"50241204252011000110550010000015201000010640"_s);
    F("IMPORTADA").SetAsInteger(1);
    run([&] { Cat().DBEdit_ChaveAcessoNFeExit(); });
    EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"N"_s);
    EXPECT_EQ(consultas, 0);
}

TEST_F(EditorCategoriaTest, TimerLimpaResultado)
{
    Cat().LblResultadoSefaz->setText(u"Autorizado o uso da NF-e"_s);
    ui::setShown(Cat().LblResultadoSefaz, true);
    ui::setFontColor(Cat().LblResultadoSefaz, ui::clRed);
    Cat().TimerSefazTimer();
    EXPECT_FALSE(ui::isShown(Cat().LblResultadoSefaz));
    EXPECT_TRUE(Cat().LblResultadoSefaz->text().isEmpty());
    EXPECT_EQ(ui::fontColor(Cat().LblResultadoSefaz), ui::clWindowText);
}

TEST_F(EditorCategoriaTest, SituacaoDaNfeENovaDevolucaoFinanceira)
{
    EXPECT_EQ(Cat().retornaSituacaoNfe(1), u"D"_s);
    AlteraNota(1520);
    EXPECT_FALSE(Cat().UtilizaNovaDevolucaoFinanceira()); // not configured
    exec("UPDATE KORDA.CONFIG_KORDA SET INICIO_NOVA_DEV_FINANCEIRA = TRUNC(SYSDATE) - 400");
    EXPECT_TRUE(Cat().UtilizaNovaDevolucaoFinanceira());
    exec("UPDATE KORDA.CONFIG_KORDA SET INICIO_NOVA_DEV_FINANCEIRA = TRUNC(SYSDATE) + 1");
    EXPECT_FALSE(Cat().UtilizaNovaDevolucaoFinanceira());
}

// "Change" on the workspace: the editor's show applies the invoice's category and model.
TEST_F(EditorCategoriaTest, EditorAbertoAplicaCategoriaEModelo)
{
    ASSERT_TRUE(Nota().Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(1)})); // NF-e purchase, open
    ui::testing::DialogScript script;
    bool mostrou = false;
    script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
        mostrou = true;
        EXPECT_EQ(Cat().DBEdit28->text(), u"1"_s);
        EXPECT_EQ(Cat().DBTextCategoria->text(), u"COMPRA DE MATERIA-PRIMA"_s);
        EXPECT_FALSE(Cat().DBEdit28->isEnabled());    // a stored invoice keeps its category
        EXPECT_TRUE(AbaVisivel("TabSheetImpostos")); // the category books the items' taxes
        EXPECT_FALSE(AbaVisivel("tbsTransporte"));
        EXPECT_FALSE(AbaVisivel("tbsEnergia"));
        EXPECT_EQ(f.v_codigo_modelo_documento_old, u"55"_s);
        EXPECT_FALSE(ui::isShown(Cat().PnConsultaChaveAcesso));
        // The model's default series (001) is for new invoices: the stored one stays, and
        // showing the invoice changes nothing (no question on leaving).
        EXPECT_EQ(F("SERIE").AsString(), u"1"_s);
        f.B_Sair->click();
        return ui::mrNone;
    });
    editor->AlteraRegistro(Nota());
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(script.pending(), 0u);
}

// The lookup lists the active categories the user may use; a choice runs the category exit.
TEST_F(EditorCategoriaTest, PesquisaDeCategoriaEscolheEAplica)
{
    exec("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) "
         "VALUES (30, 'INATIVA', 0)");
    exec("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
         "UTILIZA_PERMISSAO_USUARIO) VALUES (31, 'RESTRITA A OUTRO USUARIO', 1, 1)");
    editor->show();
    NovaNota(1);
    F("CODIGO_FUNCIONARIO").SetAsInteger(7);
    run([&] { Cat().HabilitaCategoriaIndice(true); });
    ui::testing::DialogScript script;
    QList<int> codigos;
    script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
        for (f.Query.First(); !f.Query.Eof(); f.Query.Next())
            codigos << int(f.Query.Fields(1).AsInteger());
        EXPECT_TRUE(f.Query.Locate(f.Query.Fields(1).FieldName(), {rtl::Variant(5)}));
        f.B_OK->click();
        return ui::mrNone;
    });
    run([&] { Cat().b_categoriaClick(Cat().b_categoria); });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(codigos.contains(30));
    EXPECT_FALSE(codigos.contains(31));
    EXPECT_TRUE(codigos.contains(1) && codigos.contains(6));
    EXPECT_EQ(F("SEQUENCIAL_CATEGORIA_ENTRADA").AsInteger(), 5);
    EXPECT_TRUE(F("CODIGO_FUNCIONARIO").IsNull()); // the requester is cleared
    EXPECT_EQ(editor->v_credito_icms_ativo_permanente, 1);
    EXPECT_EQ(F("NOME_CATEGORIA").AsString(), u"CREDITO DE ICMS DO ATIVO PERMANENTE"_s);
    editor->hide();
}
