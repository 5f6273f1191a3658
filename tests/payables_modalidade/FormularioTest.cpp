#include "ModalidadeFixture.h"

#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Picks a chooser's item as the user does.
void Escolhe(TF_Titulo_Pagar_Detalhe_Modalidade& f, const QString& seletor, const QString& texto)
{
    auto* c = f.findControl<QComboBox>(seletor);
    ASSERT_NE(c, nullptr);
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

bool Mostrado(TF_Titulo_Pagar_Detalhe_Modalidade& f, const char* nome)
{
    auto* w = f.findControl<QWidget>(QString::fromUtf8(nome));
    return w && ui::isShown(w);
}

} // namespace

// The tab of the paying bank, by bank and layout.
TEST_F(ModalidadeTest, MostraTabBanco)
{
    AbreTitulo(u"1520/2"_s);
    VaiPara(341, u"01"_s);
    QM().Edit();
    const struct {
        int banco;
        const char* leiaute;
        QStringList abas;
    } casos[] = {
        {237, "CNAB 240", {u"TabBradescoCNAB240"_s}},
        {237, "", {u"TabBradesco"_s}},
        {237, "cnab 240", {u"TabBradesco"_s}},
        {341, "", {u"TabItau"_s}},
        {356, "", {u"TabReal"_s}},
        {999, "CNAB 240", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.banco);
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(c.banco);
        Form().leiaute_pagfor = QString::fromUtf8(c.leiaute);
        Form().MostraTabBanco();
        EXPECT_EQ(AbasVisiveis(), c.abas);
    }
}

// Adding a row on the title's tab: the form opens on a new row, the paying
// bank's exit shows its tab, the PIX form is chosen and the save stores it.
TEST_F(ModalidadeTest, AdicionaPixBradesco)
{
    AbreTitulo(u"1520/2"_s);
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Modalidade>([&](TF_Titulo_Pagar_Detalhe_Modalidade& f) {
        EXPECT_EQ(QM().State(), db::DataSetState::Insert);
        EXPECT_EQ(AbasVisiveis(), QStringList{});
        // The supplier's account came in as the default.
        EXPECT_EQ(FM("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
        EXPECT_EQ(FM("CONTA_CORRENTE_FORNECEDOR").AsString(), u"0045871"_s);
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(237);
        f.DBEdit2Exit(f.DBEdit2);
        EXPECT_EQ(f.leiaute_pagfor, u"CNAB 240"_s);
        EXPECT_EQ(AbasVisiveis(), QStringList{u"TabBradescoCNAB240"_s});
        EXPECT_EQ(FolhasVisiveis(u"pgFormaLancBradesco"_s), QStringList{u"TabCreditoCCBradesco"_s});
        Escolhe(f, u"DBCBFormaLancamentoBradesco"_s, u"Pix Transferência"_s);
        EXPECT_EQ(FolhasVisiveis(u"pgFormaLancBradesco"_s), QStringList{u"TabPix"_s});
        EXPECT_TRUE(f.findControl<QWidget>(u"DBM_chave_pix"_s)->isEnabled());
        EXPECT_FALSE(f.findControl<QWidget>(u"DBM_pix_qrcode"_s)->isEnabled());
        EXPECT_EQ(FM("FINALIDADE_DOC").AsString(), u"01"_s);
        FM("TIPO_CHAVE").SetAsString(u"02"_s);
        FM("CHAVE_PIX").SetAsString(u"Contas@Frigosul.com.br"_s);
        FM("TIPO_CONTA").SetAsString(u"1"_s);
        FM("VALOR").SetAsFloat(500);
        f.B_Grava->click();
        return ui::mrNone;
    });
    M().SpeedButton1->click();
    EXPECT_EQ(script.pending(), 0u);
    const auto v = [&](const char* coluna) {
        return Valor(u"SELECT "_s + QString::fromUtf8(coluna) +
                     u" FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE WHERE VALOR = 500"_s)
            .toString();
    };
    EXPECT_EQ(v("MODALIDADE_PAGAMENTO"), u"45"_s);
    EXPECT_EQ(v("DESCRICAO_MODALIDADE"), u"Pix Transferência"_s);
    EXPECT_EQ(v("CODIGO_BANCO_MODALIDADE"), u"237"_s);
    // An e-mail key keeps its case; the account kind took the PIX form.
    EXPECT_EQ(v("CHAVE_PIX"), u"Contas@Frigosul.com.br"_s);
    EXPECT_EQ(v("TIPO_CONTA"), u"01"_s);
    EXPECT_EQ(v("RAZAO_SOCIAL_FAVORECIDO"), u"FRIGOSUL CARNES E DERIVADOS LTDA"_s);
    EXPECT_EQ(QM().RecordCount(), 4);
}

// The key check of the save button runs before the save at any bank.
TEST_F(ModalidadeTest, ChecagemDaChaveNoBotaoGrava)
{
    AbreTitulo(u"1520/2"_s);
    VaiPara(237, u"45"_s);
    const struct {
        const char* tipo;
        const char* chave;
        const char* guardada;
        const char* mensagem;
    } casos[] = {
        {"02", "sem-arroba", nullptr, "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."},
        {"04", "aBc-123", "aBc-123", nullptr},
        {"01", "+55abc", "+55ABC", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        ui::testing::DialogScript script;
        script.expectForm<TF_Titulo_Pagar_Detalhe_Modalidade>([&](TF_Titulo_Pagar_Detalhe_Modalidade& f) {
            FM("TIPO_CHAVE").SetAsString(QString::fromUtf8(c.tipo));
            FM("CHAVE_PIX").SetAsString(QString::fromUtf8(c.chave));
            if (c.mensagem)
                script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError);
            f.B_Grava->click();
            if (c.mensagem)
                script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            return c.mensagem ? ui::mrCancel : ui::mrNone;
        });
        M().SpeedButton2Click(M().SpeedButton2);
        EXPECT_EQ(script.pending(), 0u);
        if (c.guardada) {
            EXPECT_EQ(Valor(u"SELECT CHAVE_PIX FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE "
                            u"WHERE MODALIDADE_PAGAMENTO = '45'"_s)
                          .toString(),
                      QString::fromUtf8(c.guardada));
        }
        VaiPara(237, u"45"_s);
    }
}

// Showing a PIX row for change clears the payee account unless the key kind pays to an account.
TEST_F(ModalidadeTest, PixLimpaContaAoMostrar)
{
    AbreTitulo(u"1520/2"_s);
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 104, "
            u"CONTA_CORRENTE_FORNECEDOR = '998', PIX_QRCODE = 'qr' WHERE MODALIDADE_PAGAMENTO = '45'"_s);
    for (const char* tipo : {"02", "05"}) {
        SCOPED_TRACE(tipo);
        Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = '"_s + QString::fromUtf8(tipo) +
                u"' WHERE MODALIDADE_PAGAMENTO = '45'"_s);
        M().Abre();
        VaiPara(237, u"45"_s);
        const bool dadosBancarios = QByteArray(tipo) == "05";
        ui::testing::DialogScript script;
        script.expectForm<TF_Titulo_Pagar_Detalhe_Modalidade>([&](TF_Titulo_Pagar_Detalhe_Modalidade&) {
            EXPECT_EQ(FM("CONTA_CORRENTE_FORNECEDOR").AsString(), dadosBancarios ? u"998"_s : QString());
            EXPECT_EQ(FM("CODIGO_BANCO_FORNECEDOR").IsNull(), !dadosBancarios);
            EXPECT_TRUE(FM("PIX_QRCODE").IsNull());
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            return ui::mrCancel;
        });
        M().SpeedButton2Click(M().SpeedButton2);
    }
}

// Bradesco CNAB 240 and Itaú arrangements for a few payment forms.
TEST_F(ModalidadeTest, AjustaTelaBradescoEItau)
{
    AbreTitulo(u"1520/2"_s);
    TF_Titulo_Pagar_Detalhe_Modalidade& f = Form();
    QM().Append();
    FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(237);
    f.leiaute_pagfor = u"CNAB 240"_s;
    FM("RAZAO_SOCIAL_FAVORECIDO").SetAsString(u"X"_s);
    FM("CNPJ_CPF_FAVORECIDO").SetAsString(u"1"_s);
    f.MostraTabBanco();
    Escolhe(f, u"DBCBFormaLancamentoBradesco"_s, u"Tributo - GPS (Guia da Previdência Social)\t"_s);
    EXPECT_EQ(FolhasVisiveis(u"pgFormaLancBradesco"_s), QStringList{u"TabTributoBradesco"_s});
    EXPECT_EQ(f.findControl<QLabel>(u"lblExercicioBradesco"_s)->text(), u"Exercício (MMAAAA)"_s);
    EXPECT_FALSE(Mostrado(f, "pnlCodigoPagamentoBradesco"));
    EXPECT_FALSE(Mostrado(f, "pnlNumReferenciaBradesco"));
    EXPECT_TRUE(Mostrado(f, "pnlValorOutrasEntidadesBradesco"));
    // The document panel is hidden for a tax: a new row loses the payee defaults.
    EXPECT_EQ(FM("RAZAO_SOCIAL_FAVORECIDO").AsString(), QString());
    EXPECT_EQ(FM("CNPJ_CPF_FAVORECIDO").AsString(), QString());
    auto* servico = f.findControl<ui::DataRadioGroup>(u"rgTipoServicoBradesco"_s);
    EXPECT_FALSE(servico->button(0)->isEnabled());
    EXPECT_TRUE(servico->button(3)->isEnabled());
    QM().Cancel();

    VaiPara(341, u"01"_s);
    QM().Edit();
    f.leiaute_pagfor = u"CNAB 240"_s;
    f.MostraTabBanco();
    EXPECT_EQ(FolhasVisiveis(u"pgFormaLancItau"_s), QStringList{u"TabCreditoCCItau"_s});
    Escolhe(f, u"dbFormaLancamentoItau"_s, u"DARF NORMAL"_s);
    EXPECT_EQ(FolhasVisiveis(u"pgFormaLancItau"_s),
              (QStringList{u"TabCreditoCCItau"_s, u"TabTributoItau"_s}));
    EXPECT_EQ(f.Paginas(*BancoModalidade(341, QString()))->activePageName(), u"TabTributoItau"_s);
    EXPECT_TRUE(Mostrado(f, "pnlCodigoPagamento"));
    Escolhe(f, u"dbFormaLancamentoItau"_s, u"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ"_s);
    EXPECT_TRUE(Mostrado(f, "pnlPagadorItau"));
    Escolhe(f, u"dbFormaLancamentoItau"_s, u"PAGAMENTO DE CONCESSIONÁRIAS"_s);
    EXPECT_FALSE(Mostrado(f, "pnlPagadorItau"));
    Escolhe(f, u"dbFormaLancamentoItau"_s, u"PIX QR-CODE"_s);
    EXPECT_EQ(FM("FINALIDADE_DOC").AsString(), u"20"_s);
    EXPECT_TRUE(f.findControl<QWidget>(u"memoQRCode"_s)->isEnabled());
    EXPECT_FALSE(f.findControl<QWidget>(u"memoChave"_s)->isEnabled());
    // The payer defaults come from the local company.
    EXPECT_EQ(FM("TIPO_PESSOA_PAGADOR").AsString(), u"J"_s);
}

// Bradesco PAGFOR: "TED CIP" on a new row sets the free field; a stored row keeps it.
TEST_F(ModalidadeTest, PagForTedCip)
{
    TF_Titulo_Pagar_Detalhe_Modalidade& f = NovaLinhaPagFor();
    Escolhe(f, u"DBComboBox1"_s, u"TED CIP"_s);
    EXPECT_EQ(FM("CAMPO_LIVRE").AsString(), u"C"_s);
    EXPECT_EQ(FolhasVisiveis(u"PageControl2"_s), QStringList{u"TabSheet_doc"_s});
    EXPECT_EQ(f.Paginas(*BancoModalidade(237, QString()))->caption(u"TabSheet_doc"_s), u"TED CIP"_s);
    QM().Cancel();
    VaiPara(341, u"01"_s);
    QM().Edit();
    FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(237);
    f.MostraTabBanco();
    Escolhe(f, u"DBComboBox1"_s, u"TED CIP"_s);
    EXPECT_TRUE(FM("CAMPO_LIVRE").IsNull());
}

// Bradesco PAGFOR: each payment form arranges its sheet: which groups and
// times show, whether the value is typed, what a new row or a credit clears.
TEST_F(ModalidadeTest, PagForArrumaAFolhaDaForma)
{
    TF_Titulo_Pagar_Detalhe_Modalidade& f = NovaLinhaPagFor();
    ui::PageControl* folhas = f.Paginas(*BancoModalidade(237, QString()));
    const struct {
        const char16_t* forma;
        const char16_t* codigo;
        const char16_t* folha;
        const char16_t* caption;
        bool valorDigitado;
        QStringList mostrados, escondidos;
    } casos[] = {
        {u"Crédito Conta Corrente",
         u"01",
         u"TabSheet_cc",
         u"Crédito em Conta Corrente",
         true,
         {u"lblTipoDocumentoPagFor"_s, u"AdrockRadioGroup5"_s},
         {u"pnlAdrockDBDateTimeEdit1"_s}},
        {u"Cheque OP - Ordem Pagamento", u"02", u"TabSheet_ChequeOp", nullptr, false, {}, {}},
        {u"DOC - Documento Ordem de Crédito",
         u"03",
         u"TabSheet_doc",
         u"DOC - Documento de Ordem de Crédito",
         true,
         {},
         {u"pnlAdrockDBDateTimeEdit4"_s}},
        {u"Crédito Conta Corrente Real Time",
         u"05",
         u"TabSheet_cc",
         u"Crédito em Conta Corrente Real Time",
         true,
         {u"pnlAdrockDBDateTimeEdit1"_s},
         {u"lblTipoDocumentoPagFor"_s, u"AdrockRadioGroup5"_s}},
        {u"TED CIP", u"07", u"TabSheet_doc", u"TED CIP", false, {u"pnlAdrockDBDateTimeEdit4"_s}, {}},
        {u"TED STR", u"08", u"TabSheet_doc", u"TED STR", true, {u"pnlAdrockDBDateTimeEdit4"_s}, {}},
        {u"Título de Terceiro (Boleto Bancário)", u"31", u"TabSheet_terceiro", nullptr, false, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.forma).toStdString());
        FM("INSTRUCAO").SetAsString(u"06"_s);
        FM("TIPO_DOCUMENTO").Clear();
        Escolhe(f, u"DBComboBox1"_s, QString::fromUtf16(c.forma));
        EXPECT_EQ(FM("MODALIDADE_PAGAMENTO").AsString(), QString::fromUtf16(c.codigo));
        EXPECT_TRUE(FolhasVisiveis(u"PageControl2"_s).contains(QString::fromUtf16(c.folha)));
        if (QString::fromUtf16(c.codigo) != u"31") {
            EXPECT_EQ(folhas->activePageName(), QString::fromUtf16(c.folha));
        }
        if (c.caption) {
            EXPECT_EQ(folhas->caption(QString::fromUtf16(c.folha)), QString::fromUtf16(c.caption));
        }
        EXPECT_EQ(ui::isReadOnly(f.DBEdit1), !c.valorDigitado);
        for (const QString& n : c.mostrados)
            EXPECT_TRUE(Mostrado(f, n.toUtf8().constData())) << n.toStdString();
        for (const QString& n : c.escondidos)
            EXPECT_FALSE(Mostrado(f, n.toUtf8().constData())) << n.toStdString();
        const bool credito = QString::fromUtf16(c.codigo) == u"01";
        EXPECT_EQ(FM("INSTRUCAO").AsString(), credito ? QString() : u"06"_s);
        EXPECT_EQ(FM("TIPO_DOCUMENTO").AsString(), credito ? u"05"_s : QString());
    }
    QM().Cancel();
}

// Bradesco PAGFOR DOC/TED: a same-owner transfer records its purpose on the
// title; leaving the kind proposes the first purpose, leaving the purpose the
// first account kind of a transfer.
TEST_F(ModalidadeTest, PagForDocTedFinalidadeETipoConta)
{
    TF_Titulo_Pagar_Detalhe_Modalidade& f = NovaLinhaPagFor();
    Escolhe(f, u"DBComboBox1"_s, u"DOC - Documento Ordem de Crédito"_s);
    ASSERT_NE(f.AdrockRadioGroup2, nullptr);
    EXPECT_EQ(f.AdrockRadioGroup2->title(), u"Tipo DOC/TED"_s);
    EXPECT_TRUE(f.AdrockRadioGroup2->isEnabled());
    f.AdrockRadioGroup2->button(1)->click();
    EXPECT_EQ(FM("CAMPO_LIVRE").AsString(), u"D"_s);
    EXPECT_FALSE(Mostrado(f, "AdrockRadioGroup3"));
    EXPECT_TRUE(Mostrado(f, "AdrockRadioGroup4"));
    EXPECT_EQ(f.AdrockRadioGroup4->DataField(), u"FINALIDADE_DOC"_s);
    f.AdrockRadioGroup2->button(0)->click();
    EXPECT_EQ(FM("CAMPO_LIVRE").AsString(), u"C"_s);
    EXPECT_TRUE(Mostrado(f, "AdrockRadioGroup3"));
    EXPECT_FALSE(Mostrado(f, "AdrockRadioGroup4"));

    FM("FINALIDADE_DOC").Clear();
    ui::events(f.AdrockRadioGroup2).OnExit(f.AdrockRadioGroup2);
    EXPECT_EQ(FM("FINALIDADE_DOC").AsString(), u"1"_s);
    FM("FINALIDADE_DOC").SetAsString(u"6"_s);
    ui::events(f.AdrockRadioGroup2).OnExit(f.AdrockRadioGroup2);
    EXPECT_EQ(FM("FINALIDADE_DOC").AsString(), u"6"_s) << "a purpose chosen stays";

    for (const auto& [antes, depois] :
         {std::pair{u"", u"01"}, std::pair{u"2", u"01"}, std::pair{u"1", u"01"}, std::pair{u"11", u"11"}}) {
        SCOPED_TRACE(QString::fromUtf16(antes).toStdString());
        FM("TIPO_CONTA").SetAsString(QString::fromUtf16(antes));
        ui::events(f.AdrockRadioGroup3).OnExit(f.AdrockRadioGroup3);
        EXPECT_EQ(FM("TIPO_CONTA").AsString(), QString::fromUtf16(depois));
    }
    QM().Cancel();
}

// Bradesco PAGFOR DDA: leaving the account kind proposes the first document
// kind while the document kinds show; a kind chosen stays.
TEST_F(ModalidadeTest, PagForDdaTipoDocumento)
{
    TF_Titulo_Pagar_Detalhe_Modalidade& f = NovaLinhaPagFor();
    Escolhe(f, u"DBComboBox1"_s, u"Rastreamento de Titulo (DDA)"_s);
    ASSERT_NE(f.cxDBRadioGroup10, nullptr);
    EXPECT_EQ(f.cxDBRadioGroup10->title(), u"Tipo Conta"_s);
    EXPECT_EQ(f.cxDBRadioGroup10->Items(), (QStringList{u"1 - Conta Corrente"_s, u"2 - Poupança"_s}));
    f.cxDBRadioGroup10->button(1)->click();
    EXPECT_EQ(FM("TIPO_CONTA").AsString(), u"2"_s);
    const struct {
        const char16_t* antes;
        bool mostrado;
        const char16_t* depois;
    } casos[] = {{u"", true, u"01"}, {u"03", true, u"03"}, {u"", false, u""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.antes).toStdString() + (c.mostrado ? " shown" : " hidden"));
        FM("TIPO_DOCUMENTO").SetAsString(QString::fromUtf16(c.antes));
        ui::setShown(f.cxDBRadioGroup18, c.mostrado);
        ui::events(f.cxDBRadioGroup10).OnExit(f.cxDBRadioGroup10);
        EXPECT_EQ(FM("TIPO_DOCUMENTO").AsString(), QString::fromUtf16(c.depois));
    }
    QM().Cancel();
}

// Banrisul: PIX clearing only for PIX transfers, and a key for the kinds that need one.
TEST_F(ModalidadeTest, GravaBanrisul)
{
    AbreTitulo(u"1520/2"_s);
    TF_Titulo_Pagar_Detalhe_Modalidade& f = Form();
    const struct {
        const char* modalidade;
        const char* camara;
        const char* tipo;
        const char* chave;
        const char* mensagem;
    } casos[] = {
        {"03", "009", nullptr, "",
         "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""},
        {"45", "009", nullptr, "",
         "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" "
         "prenchido! "
         "Por favor verifique"},
        {"45", "009", "01", "   ",
         "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" "
         "prenchido! Por favor verifique"},
        {"45", "009", "05", "", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem ? c.mensagem : "ok");
        VaiPara(341, u"01"_s);
        QM().Edit();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(41);
        FM("MODALIDADE_PAGAMENTO").SetAsString(QString::fromUtf8(c.modalidade));
        FM("CODIGO_COMPENSACAO").SetAsString(QString::fromUtf8(c.camara));
        FM("TIPO_CHAVE").SetValue(c.tipo ? rtl::Variant(QString::fromUtf8(c.tipo)) : rtl::Variant());
        FM("CHAVE_PIX").SetAsString(QString::fromUtf8(c.chave));
        ui::testing::DialogScript script;
        if (c.mensagem)
            script.expect(QString::fromUtf8(c.mensagem)).withTitle(u".:: Opção Não Disponível ::."_s);
        f.MainTable = &QM();
        bool gravou = true;
        try {
            f.Grava();
        } catch (const rtl::AbortException&) {
            gravou = false;
        }
        EXPECT_EQ(gravou, c.mensagem == nullptr);
        EXPECT_EQ(script.pending(), 0u);
        if (QM().State() == db::DataSetState::Edit)
            QM().Cancel();
    }
}

// A closed invoice's title shows the row locked.
TEST_F(ModalidadeTest, NotaFechadaSomenteLeitura)
{
    AbreTitulo(u"1520/2"_s);
    lista->Detalhe()->v_nota_entrada_fechado = true;
    VaiPara(237, u"01"_s);
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Modalidade>([&](TF_Titulo_Pagar_Detalhe_Modalidade& f) {
        EXPECT_FALSE(f.B_Grava->isEnabled());
        EXPECT_FALSE(f.DBEdit2->isEnabled());
        EXPECT_TRUE(ui::isReadOnly(f.findControl<QWidget>(u"dbValorBradesco"_s)));
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        return ui::mrCancel;
    });
    M().SpeedButton2Click(M().SpeedButton2);
    EXPECT_EQ(script.pending(), 0u);
}

// A title with a separate payee: a new row takes the payee's data, and the
// payee's edits are read-only and greyed.
TEST_F(ModalidadeTest, FavorecidoDoTitulo)
{
    Executa(
        u"UPDATE KORDA_MAT.FORNECEDOR SET TIPO_PESSOA = 'J', CODIGO_BANCO = 237, CODIGO_AGENCIA = '1234', "
        u"DIGITO_AGENCIA = '5', CONTA_CORRENTE = '777', DIGITO_CONTA_CORRENTE = '1' WHERE CODIGO_FORNECEDOR = 102"_s);
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET CODIGO_FAVORECIDO = 102 WHERE NUMERO_TITULO = '1520/2'"_s);
    AbreTitulo(u"1520/2"_s);
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Modalidade>([&](TF_Titulo_Pagar_Detalhe_Modalidade& f) {
        EXPECT_EQ(FM("RAZAO_SOCIAL_FAVORECIDO").AsString(), u"EMBALAGENS PANTANAL S/A"_s);
        EXPECT_EQ(FM("CODIGO_BANCO_FORNECEDOR").AsInteger(), 237);
        EXPECT_EQ(FM("CONTA_CORRENTE_FORNECEDOR").AsString(), u"777"_s);
        EXPECT_EQ(FM("CNPJ_CPF_FAVORECIDO").AsString(), u"60746948000112"_s);
        for (const char* nome :
             {"dbRazaoFavorecidoItau", "dbCnpjFavorecidoBradesco", "dbCcFornItau", "DBEdit19"}) {
            SCOPED_TRACE(nome);
            auto* e = f.findControl<QWidget>(QString::fromUtf8(nome));
            EXPECT_TRUE(ui::isReadOnly(e));
            EXPECT_EQ(ui::controlColor(e), ui::clBtnFace);
        }
        EXPECT_FALSE(ui::isReadOnly(f.findControl<QWidget>(u"dbValorItau"_s)));
        EXPECT_TRUE(ui::isReadOnly(f.findControl<QWidget>(u"rgTipoPessoaItau"_s)));
        // The payer is the local company.
        EXPECT_EQ(FM("TIPO_PESSOA_PAGADOR").AsString(), u"J"_s);
        return ui::mrCancel;
    });
    // The payee's data filled in by the form are no typing: leaving drops the
    // new row without a question.
    M().SpeedButton1->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(script.dialogs().size(), 0u);
    EXPECT_EQ(QM().RecordCount(), 3);
}
