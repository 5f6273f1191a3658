#include "BancoDePara.h"

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <optional>

namespace {

using documentos::Item;

// The mapping form shown and active (keys reach the grid), over an NF-e
// whose first item is the mapped "P-1" and whose second has no mapping.
class GradeItensTest : public BancoDeParaTest {
protected:
    void SetUp() override
    {
        BancoDeParaTest::SetUp();
        Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5102, 1102, 1)");
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                "APLICACAO_DIRETA) VALUES (1002, 'Arruela', 'UN', 'D', 0)");
        Executa("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (1002, 'UN', 'UN', 1)");
    }
    void TearDown() override
    {
        f.reset();
        BancoDeParaTest::TearDown();
    }

    void Mostra(const QString& xml, const QString& especie = u"NFE"_s, const char* categoria = "1")
    {
        f = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>();
        f->Motor.XMLDocument1 = xml;
        f->Motor.CodigoEmpresa = 1;
        f->Motor.codigo_fornecedor = 500;
        f->Motor.UfEmpresa = u"SP"_s;
        f->Motor.ExecutaWS(especie);
        f->show();
        QApplication::setActiveWindow(f.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->edt_Data->setText(u"09/12/2025"_s);
        f->edt_DataExit(f->edt_Data);
        f->edt_CategoriaEntrada->setText(QString::fromUtf8(categoria));
        f->edt_CategoriaEntradaExit(f->edt_CategoriaEntrada);
    }
    void MostraDoisItens(const char* categoria = "1")
    {
        Item semMapa;
        semMapa.cProd = u"SEM-MAPA"_s;
        Mostra(documentos::NFe({Item{}, semMapa}), u"NFE"_s, categoria);
    }

    int Coluna(const char* campo) const { return f->cxGrid1->model()->columnOf(QString::fromUtf8(campo)); }
    // The grid row of a supplier item (rows follow the material's order).
    int LinhaDe(const QString& cProd) const
    {
        for (int r = 0; r < f->cxGrid1->model()->rowCount(); ++r)
            if (f->cxGrid1->model()->text(r, Coluna("ProdutoDe")) == cProd)
                return r;
        ADD_FAILURE() << "no row of " << cProd.toStdString();
        return 0;
    }
    // The item's cell goes current and takes the focus, as a click does.
    void Foca(const QString& item, const char* campo)
    {
        QTableView* v = f->cxGrid1->view();
        v->setFocus();
        v->setCurrentIndex(f->cxGrid1->model()->index(LinhaDe(item), Coluna(campo)));
    }
    // Types into a cell as the user does: the first key opens its editor,
    // Enter stores the text.
    void Digita(const QString& item, const char* campo, const QString& texto)
    {
        Foca(item, campo);
        QTest::keyClick(f->cxGrid1->view(), texto.at(0).toLatin1());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << campo << " opened no editor";
        editor->setText(texto);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // A field of the item's row in the engine.
    QString Linha(const QString& item, const char* campo)
    {
        EXPECT_TRUE(f->Motor.RxMemoryData.Locate(u"ProdutoDe"_s, {rtl::Variant(item)}));
        return f->Motor.Campo(campo).AsString();
    }
    // The lookup kind a statement belongs to.
    std::optional<int> Tipo(const QString& sql)
    {
        for (int tipo = 0; tipo <= 10; ++tipo)
            if (f->Motor.SQLPesquisaCodigo(tipo).SQL == sql)
                return tipo;
        return std::nullopt;
    }

    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> f;
};

TEST_F(GradeItensTest, ATypedMaterialFillsItsRowAndAnUnknownOneClearsIt)
{
    MostraDoisItens();
    ASSERT_EQ(f->cxGrid1->model()->rowCount(), 2);
    const QString mapeado = u"P-1"_s, semMapa = u"SEM-MAPA"_s;
    ASSERT_EQ(Linha(semMapa, "ProdutoPara"), QString());
    EXPECT_FALSE(f->cxGrid1->model()->flags(f->cxGrid1->model()->index(0, Coluna("ProdutoDe"))) &
                 Qt::ItemIsEditable)
        << "the supplier's side is not typed";
    struct Caso {
        const char16_t* digitado;
        const char16_t* material;
        const char16_t* descricao;
    } casos[] = {
        {u"1002", u"1002", u"Arruela"},
        {u"1001", u"1001", u"Parafuso"},
        {u"4242", u"", u""}, // no such material: cleared without a message
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.digitado).toStdString());
        ui::testing::DialogScript script;
        Digita(semMapa, "ProdutoPara", QString::fromUtf16(c.digitado));
        EXPECT_EQ(Linha(semMapa, "ProdutoPara"), QString::fromUtf16(c.material));
        EXPECT_EQ(Linha(semMapa, "DescricaoProdutoPara"), QString::fromUtf16(c.descricao));
        EXPECT_EQ(f->cxGrid1->model()->text(LinhaDe(semMapa), Coluna("DescricaoProdutoPara")),
                  QString::fromUtf16(c.descricao));
        EXPECT_EQ(Linha(mapeado, "ProdutoPara"), u"1001"_s) << "the other row keeps its material";
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(GradeItensTest, ATypedMaterialFirstRefreshesTheStoredOnesAndReportsABlockedOne)
{
    MostraDoisItens();
    const QString mapeado = u"P-1"_s, semMapa = u"SEM-MAPA"_s;
    Linha(semMapa, "ProdutoPara");
    f->Motor.Atribui("ProdutoPara", u"1002"_s);
    f->Motor.RxMemoryData.Post();
    Executa("UPDATE KORDA_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = 1002");
    ui::testing::DialogScript script;
    script.expect(u"Material não existe ou está bloqueado!"_s).withTitle(u"Material"_s);
    Digita(mapeado, "ProdutoPara", u"1001"_s);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linha(semMapa, "ProdutoPara"), QString()) << "the blocked material leaves its row";
    EXPECT_EQ(Linha(mapeado, "ProdutoPara"), u"1001"_s);
    EXPECT_EQ(Linha(mapeado, "DescricaoProdutoPara"), u"Parafuso"_s);
}

TEST_F(GradeItensTest, TheIcmsReductionIsCheckedOnEntry)
{
    Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
            "CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) VALUES ('070', 'ST com redução', 1, 1)");
    Item reduzido;
    reduzido.icms = u"<ICMS20><orig>0</orig><CST>20</CST><vBC>80.00</vBC><pICMS>12.00</pICMS>"
                    u"<vICMS>9.60</vICMS></ICMS20>"_s;
    Mostra(documentos::NFe({reduzido}));
    const int reducao = Coluna("ReducaoIcms");
    ASSERT_TRUE(f->cxGrid1->Columns(reducao).Visible);
    struct Caso {
        const char16_t* icms;
        const char16_t* mensagem; // null: taken
    } casos[] = {
        {u"000", u"Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!"},
        {u"020", nullptr},
        {u"070", nullptr},
        {u"", u"Para informar uma % Redução é necessário informar o ICMS. Por Favor, Verifique!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.icms).toStdString());
        f->Motor.Atribui("IcmsPara", QString::fromUtf16(c.icms));
        f->Motor.Atribui("ReducaoIcms", 5.0);
        f->Motor.RxMemoryData.Post();
        ui::testing::DialogScript script;
        if (c.mensagem)
            script.expect(QString::fromUtf16(c.mensagem)).ofType(ui::mtError);
        Digita(u"P-1"_s, "ReducaoIcms", u"12,5"_s);
        EXPECT_EQ(script.pending(), 0u);
        if (c.mensagem) {
            EXPECT_TRUE(f->Motor.Campo("ReducaoIcms").IsNull());
            EXPECT_EQ(f->cxGrid1->currentColumn(), Coluna("IcmsPara")) << "the focus goes to the ICMS";
        } else {
            EXPECT_EQ(f->Motor.Campo("ReducaoIcms").AsFloat(), 12.5);
            EXPECT_EQ(f->cxGrid1->currentColumn(), Coluna("IpiDe")) << "Enter moves on to the next cell";
        }
    }
}

TEST_F(GradeItensTest, TheRemittanceNoteShowsForItsCategoryAndIsCheckedTypedOrChosen)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 1 WHERE "
            "SEQUENCIAL_CATEGORIA_ENTRADA = 2");
    Executa("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
            "REMESSA_ARMAZENAGEM) VALUES (3, 'Remessa', 1)");
    Executa("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ID_ENTIDADE) VALUES (900, 'Fornecedor', "
            "10)");
    Executa(
        "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (40, 1001), (41, 1002)");
    Executa("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, "
            "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE) VALUES (70, 1, 4455, 'I', 3, 900), "
            "(71, 1, 4456, 'I', 3, 900)");
    Executa("INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
            "SEQUENCIAL_PRODUTO) VALUES (1, 70, 40), (2, 71, 41)");
    const auto colunasNota = [this] {
        int visiveis = 0;
        for (int i = 0; i < f->cxGrid1->ColumnCount(); ++i)
            if (f->cxGrid1->Columns(i).FieldName == u"NotaRemessa" && f->cxGrid1->Columns(i).Visible)
                ++visiveis;
        return visiveis;
    };
    MostraDoisItens();
    EXPECT_EQ(colunasNota(), 0) << "a category without remittance returns hides the cell and its button";
    f->edt_CategoriaEntrada->setText(u"2"_s);
    f->edt_CategoriaEntradaExit(f->edt_CategoriaEntrada);
    ASSERT_EQ(colunasNota(), 2);

    const QString linha = u"P-1"_s;
    {
        ui::testing::DialogScript script;
        Digita(linha, "NotaRemessa", u"4455"_s);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Linha(linha, "NotaRemessa"), u"4455"_s);
        EXPECT_EQ(Linha(linha, "SequencialNotaSaida"), u"70"_s);
    }
    {
        // The other note holds no item of this material.
        ui::testing::DialogScript script;
        script.expect(u"Nota Remessa inválido ou não localizada."_s).withTitle(u"Nota Remessa"_s);
        Digita(linha, "NotaRemessa", u"4456"_s);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Linha(linha, "NotaRemessa"), u"4455"_s) << "the refused note leaves the one before";
        EXPECT_EQ(Linha(linha, "SequencialNotaSaida"), QString());
    }
    // The button's lookup (kind 10) stores its choice and posts the row.
    std::optional<int> tipo;
    f->Motor.abrePesquisa = [&](const QString& sql, int) {
        tipo = Tipo(sql);
        return u"4455"_s;
    };
    int botao = -1;
    for (int i = 0; i < f->cxGrid1->ColumnCount(); ++i)
        if (f->cxGrid1->Columns(i).FieldName == u"NotaRemessa" &&
            f->cxGrid1->Columns(i).Kind == ui::ColumnKind::Button)
            botao = i;
    ASSERT_GE(botao, 0);
    f->cxGrid1->OnButtonClick(f->cxGrid1, LinhaDe(linha), botao);
    EXPECT_EQ(tipo, 10);
    EXPECT_EQ(f->Motor.RxMemoryData.State(), db::DataSetState::Browse);
    EXPECT_EQ(Linha(linha, "SequencialNotaSaida"), u"70"_s);
}

TEST_F(GradeItensTest, F3OpensTheLookupOfTheFocusedColumn)
{
    struct Caso {
        const char* campo;
        std::optional<int> tipo; // none: F3 opens nothing
    } casos[] = {
        {"ProdutoPara", 0},
        {"CfopPara", 1},
        {"IcmsPara", 2},
        {"IpiPara", 3},
        {"CofinsPara", 4},
        {"ProdutoDe", std::nullopt},
        {"CodigoAlmoxarifado", std::nullopt},
    };
    MostraDoisItens();
    std::optional<int> aberta;
    f->Motor.abrePesquisa = [&](const QString& sql, int) {
        aberta = Tipo(sql);
        return QString();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        aberta.reset();
        Foca(u"SEM-MAPA"_s, c.campo);
        QTest::keyClick(f->cxGrid1->view(), Qt::Key_F3);
        EXPECT_EQ(aberta, c.tipo);
    }

    // In the material's open editor the lookup's choice is what stays.
    f->Motor.abrePesquisa = [](const QString&, int) { return u"1002"_s; };
    const QString semMapa = u"SEM-MAPA"_s;
    Foca(semMapa, "ProdutoPara");
    QTest::keyClick(f->cxGrid1->view(), '9');
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(Linha(semMapa, "ProdutoPara"), u"1002"_s);
    EXPECT_EQ(Linha(semMapa, "DescricaoProdutoPara"), u"Arruela"_s);
}

TEST_F(GradeItensTest, F3OpensNothingForACTeOrWhileTaxesAreAutomatic)
{
    std::optional<int> aberta;
    const auto tenta = [&] {
        f->Motor.abrePesquisa = [&](const QString& sql, int) {
            aberta = Tipo(sql);
            return QString();
        };
        for (const char* campo : {"ProdutoPara", "CfopPara"}) {
            Foca(f->cxGrid1->model()->text(0, Coluna("ProdutoDe")), campo);
            QTest::keyClick(f->cxGrid1->view(), Qt::Key_F3);
        }
    };
    MostraDoisItens();
    Foca(u"P-1"_s, "ProdutoDe");               // leaving the date edit reads the switch again
    f->Motor.vImpostoEntradaAutomatico = true; // the entry date falls in the automatic taxes
    tenta();
    EXPECT_EQ(aberta, std::nullopt);

    aberta.reset();
    Mostra(documentos::CTe(), u"CTE"_s);
    ASSERT_TRUE(f->Motor.EhCTe());
    ASSERT_GT(f->cxGrid1->model()->rowCount(), 0);
    tenta();
    EXPECT_EQ(aberta, std::nullopt);
}

} // namespace
