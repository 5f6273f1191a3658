/*
 * Builds NF-e 700 and the records around it in the database, has the generator turn them into TX2
 * lines, and compares the lines of one group at a time. Helpers such as Entrada, Container and
 * ItemDoPedido add the source rows, gera produces the lines, and blocos or gruposDoItem cuts out
 * the part under test. Many tests change a row between two calls of gera, so that the difference
 * between the results shows what the row decides. TX2PagamentoTest adds an outgoing invoice and a
 * bank account for the payment group.
 */
#include "tests/fiscal_docs_mgr/GerenciadorFixture.h"
#include "tests/fiscal_docs_mgr/TX2Auxiliares.h"

#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"

namespace {

// An outgoing NF-e 700 of company 1 (layout 4.00, production) with one item
// of 10 kg, and the incoming invoices whose goods it may export.
class TX2ReferenciasTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        // The core works on the fixture's own database, so rows written with exec are what the
        // generator reads.
        nucleo = std::make_unique<EdocManagerCore>(banco.get(), std::make_unique<TEdocClienteWeb>());
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_XML = '4.00', IDENTIFICACAO_AMBIENTE_NFE = 1 "
            "WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '98765432000110', UF = 'SP' WHERE "
                            "ID_ENTIDADE = 50"));
        // The number 4321 also decides the access key: Chave(4321) is how a later test names this
        // NF-e from a return.
        Nota(700, QStringLiteral("P"), 4321);
        // The figures agree with each other: 10 kg at 12.5 make the total of 125. The quantity of
        // 10 is what the export tests share out among the containers.
        exec(QStringLiteral(
            "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, "
            "CODIGO_PRODUTO, DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, "
            "TOTAL_ITEM, ORIGEM, CST_ICMS) VALUES (700, 700, 1, 'P1', 'CORTE 1', 7101, 'KG', 10, "
            "12.5, 125, 0, '000')"));
        // Order 9500 is the link to containers, order items and card transactions, which the tests
        // attach to the order and not to the NF-e.
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.NOTA_FISCAL SET NATUREZA_OPERACAO = 'VENDA', FINALIDADE_EMISSAO = 1, "
            "FORMA_PGTO_SEFAZ = '01', SEQUENCIAL_PEDIDO = 9500 WHERE ID_NOTA_FISCAL = 700"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (9500, 1)"));
    }
    void TearDown() override
    {
        // The core holds a bare pointer to the database, so it goes before the base teardown.
        nucleo.reset();
        GerenciadorTest::TearDown();
    }
    // An incoming invoice in the given state; with an NF-e of its own
    // (situation `situacaoNFe`) when that is not empty, else its key typed.
    void Entrada(int sequencial, const QString& situacao, int numero, const QString& situacaoNFe = QString())
    {
        // The key is derived from numero and stored in one of two places. With a situacaoNFe it
        // goes on a NOTA_FISCAL row whose id is sequencial, and the incoming invoice points there
        // with its own key null; otherwise the invoice holds the key and has no NF-e. As
        // sequencial may become an NF-e id, it must not equal that of another note.
        const QString chave = Chave(numero);
        if (!situacaoNFe.isEmpty()) {
            exec(
                QStringLiteral("INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, "
                               "TIPO_DOCUMENTO, CHAVE_ACESSO) VALUES (%1, 1, '%2', 0, '%3')")
                    .arg(sequencial)
                    .arg(situacaoNFe, chave));
        }
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                 "NOTA_ENTRADA, SITUACAO, CHAVE_ACESSO_NFE, ID_NOTA_FISCAL) VALUES (%1, 1, %2, '%3', "
                 "%4, %5)")
                 .arg(sequencial)
                 .arg(numero)
                 .arg(situacao)
                 .arg(situacaoNFe.isEmpty() ? u'\'' + chave + u'\'' : QStringLiteral("NULL"))
                 .arg(situacaoNFe.isEmpty() ? QStringLiteral("NULL") : QString::number(sequencial)));
    }
    void Container(int id, int pedido, int entrada, const QString& registro = QStringLiteral("12345"))
    {
        // The id also forms the container number: 9611 gives 'C9611'. Several containers may name
        // the same incoming invoice, which the tests use to tell one reference per invoice from
        // one export block per container.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.CONTAINER_EXPORT_INDIRETA (ID_CONTAINER_EXPORT_INDIRETA, "
                 "SEQUENCIAL_PEDIDO, NUMERO_CONTAINER, REGISTRO_EXPORTACAO, SEQUENCIAL_NOTA_ENTRADA) "
                 "VALUES (%1, %2, 'C%1', '%4', %3)")
                 .arg(id)
                 .arg(pedido)
                 .arg(entrada)
                 .arg(registro));
    }
    // Sale category 9700 with the given export flags on the NF-e; origin.
    void CategoriaExportacao(const QString& origem, int indireta, int lote)
    {
        // Inserts category 9700 at each call, so use it once per test; a test that needs another
        // origin later updates the NF-e directly.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                            "SUB_OPERACAO, VENDA_EXPORTACAO_INDIRETA, VENDA_EXPORTACAO_LOTE) VALUES (9700, "
                            "'EXPORTACAO', 'EXP', %1, %2)")
                 .arg(indireta)
                 .arg(lote));
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET CATEGORIA = 9700, ORIGEM = '%1' WHERE "
                            "ID_NOTA_FISCAL = 700")
                 .arg(origem));
    }
    // The item invoices order item 9510 (product 77 of order 9500).
    void ItemDoPedido(const QString& drawback = QString())
    {
        // An empty drawback is written as NULL, not as an empty text, so the order item then
        // carries no drawback number.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                 "SEQUENCIAL_PRODUTO, QUANTIDADE, NUMERO_DRAWNBACK) VALUES (9510, 9500, 77, 10, %1)")
                 .arg(drawback.isEmpty() ? QStringLiteral("NULL") : u'\'' + drawback + u'\''));
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.ITEM_NOTA SET SEQUENCIAL_ITEM_PEDIDO = 9510 WHERE ID_ITEM_NOTA = "
            "700"));
    }
    // Generator and TNFe are new at each call, so nothing of an earlier result is carried over and
    // changed rows are read afresh. referenciasUnicas asks for a repeated key to be referenced
    // once over the whole NF-e.
    TNFe gera(bool referenciasUnicas = false, int id = 700)
    {
        TGeradorTX2NFe gerador(*nucleo, {QStringLiteral("Produção"), QString(), referenciasUnicas});
        TNFe nfe;
        nfe.id_nota = id;
        gerador.gerarTX2NFe(nfe);
        return nfe;
    }
    // The lines of every block of the group, in order.
    static QStringList blocos(const QStringList& l, const QString& grupo)
    {
        // Opening and closing lines are part of the result, and groups nested inside are kept
        // because just the named group's markers switch the flag: detExport comes back with its
        // ExportInd. Markers must match the whole line, including case. A group that does not
        // occur gives an empty list.
        QStringList r;
        bool dentro = false;
        for (const QString& linha : l) {
            if (linha == u"INCLUIRPARTE=" + grupo)
                dentro = true;
            if (dentro)
                r << linha;
            if (linha == u"SALVARPARTE=" + grupo)
                dentro = false;
        }
        return r;
    }
    static QStringList nref(const QStringList& chaves)
    {
        // Builds the expected text for blocos: three lines per key in the given order, so two keys
        // give six lines and a repeated key is written twice.
        QStringList r;
        for (const QString& c : chaves)
            r << QStringLiteral("INCLUIRPARTE=Nref") << QStringLiteral("REFNFE_BA02=") + c
              << QStringLiteral("SALVARPARTE=Nref");
        return r;
    }
    // The lines between INCLUIRITEM and SALVARITEM after the item's own
    // fields (those from its last field, nItemPed_I61, on).
    static QStringList gruposDoItem(const QStringList& l)
    {
        // Walks back from the first SALVARITEM to the nearest NITEMPED_I61 line and returns what
        // lies between them. It serves for fields written without a group of their own, which
        // blocos cannot find, and looks at the first item alone.
        const qsizetype i = l.indexOf(QStringLiteral("SALVARITEM"));
        qsizetype j = i;
        while (j > 0 && !l.at(j - 1).startsWith(QStringLiteral("NITEMPED_I61=")))
            --j;
        return l.mid(j, i - j);
    }
    std::unique_ptr<EdocManagerCore> nucleo;
};

TEST_F(TX2ReferenciasTest, ExportacaoIndiretaReferenciaAsEntradasFechadasOuAutorizadasUmaVezCada)
{
    Entrada(9601, QStringLiteral("F"), 601);                      // closed, typed key
    Entrada(9602, QStringLiteral("D"), 602, QStringLiteral("A")); // open, its NF-e authorised
    Entrada(9603, QStringLiteral("D"), 603);                      // open, no NF-e: left out
    Entrada(9604, QStringLiteral("F"), 604);                      // named by the order item's record
    Container(9611, 9500, 9601);
    Container(9612, 9500, 9602);
    Container(9613, 9500, 9603);
    Container(9614, 9500, 9601); // the same goods again
    // The order item is needed for the export record below: that record hangs on item 9510, and
    // the NF-e item reaches it through its own link to 9510.
    ItemDoPedido();
    exec(QStringLiteral(
             "INSERT INTO KORDA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, "
             "SEQUENCIAL_ITEM_PEDIDO, REGISTRO_EXPORTACAO, CHAVE_NFE, QUANTIDADE) VALUES (9620, 9510, "
             "'1', '%1', 4)")
             .arg(Chave(604)));
    // Four containers and one record give three keys: 601 is named by two containers but listed
    // once, and 603 is left out. gera runs without referenciasUnicas here, so the single 601 does
    // not depend on that option.
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("Nref")), nref({Chave(601), Chave(602), Chave(604)}));

    // A return (purpose 2) references none of them.
    exec(
        QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET FINALIDADE_EMISSAO = 2 WHERE ID_NOTA_FISCAL = 700"));
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("Nref")), QStringList());
}

TEST_F(TX2ReferenciasTest, DocumentosDaSaidaEItensDaExportacaoPorLote)
{
    // Authorised NF-e 701 is referenced by its id, so its key has to be looked up on the note,
    // while document 9631 carries a typed key. The expected list covers both forms.
    Nota(701, QStringLiteral("A"), 701);
    NotaRomaneio(9630, 700, 0);
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, "
                        "SEQUENCIAL_NOTA_SAIDA, CHAVE_ACESSO) VALUES (9631, 9630, '%1')")
             .arg(Chave(631)));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, "
                        "SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL_REFERENCIADA) VALUES (9632, 9630, 701)"));
    // The export record belongs to the item of NF-e 700 and is present from the start; what
    // changes between the two calls of gera is the sale category.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, ID_ITEM_NOTA, "
                        "REGISTRO_EXPORTACAO, CHAVE_NFE, QUANTIDADE) VALUES (9633, 700, '1', '%1', 10)")
             .arg(Chave(633)));
    // Not a sale by batch: the export record names no reference.
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("Nref")), nref({Chave(631), Chave(701)}));

    // The batch flag alone is set. Key 633 now joins the references, after the two that come from
    // the outgoing invoice's documents.
    CategoriaExportacao(QStringLiteral("A"), 0, 1);
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("Nref")), nref({Chave(631), Chave(701), Chave(633)}));
}

TEST_F(TX2ReferenciasTest, EntradaDeDevolucaoDoPedidoExportadoReferenciaAsEntradasDosContainers)
{
    // The order is taken off the NF-e so that the containers cannot be reached directly; they have
    // to be found through the incoming invoice that returns the goods.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 0, SEQUENCIAL_PEDIDO = NULL WHERE "
                        "ID_NOTA_FISCAL = 700"));
    // Each order has a container and an incoming invoice of its own, so a missing key tells which
    // route failed: 641 stands for the occurrence report, 642 for the related outgoing invoice.
    Entrada(9641, QStringLiteral("F"), 641);
    Entrada(9642, QStringLiteral("F"), 642);
    Container(9643, 9500, 9641);
    Container(9644, 9501, 9642);
    // The incoming invoice of NF-e 700 returns order 9500 through its
    // occurrence report and order 9501 through a related outgoing invoice.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, "
                        "SEQUENCIAL_PEDIDO) VALUES (9645, 9500)"));
    // Second route: this outgoing invoice carries order 9501, and the document row of type 'S'
    // below ties it to incoming invoice 9647.
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "SEQUENCIAL_PEDIDO) VALUES (9646, 1, 9646, 9501)"));
    // This row joins the parts: it belongs to NF-e 700, names report 9645 for the first route and
    // is the owner of the document used by the second.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                        "NOTA_ENTRADA, SITUACAO, ID_NOTA_FISCAL, ID_BOLETIM_OCORRENCIA_DEV) VALUES (9647, 1, "
                        "647, 'D', 700, 9645)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
        "SEQUENCIAL_NOTA_ENTRADA, TIPO, NOTA_SAIDA_RELACIONADA) VALUES (9648, 9647, 'S', 9646)"));
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("Nref")), nref({Chave(641), Chave(642)}));
}

TEST_F(TX2ReferenciasTest, AsNoveConsultasNaOrdemEChaveRepetidaUmaVezComAListaDeChaves)
{
    // Query 2 (a container), 3 (the return register, the same key and
    // another), 5 (the outgoing invoice's documents), 6 (a fiscal-printer
    // coupon) and 7 (an electronic coupon).
    Entrada(9651, QStringLiteral("F"), 651);
    // Key 651 comes from this container and again from the return register; 654 comes from the
    // register and again from the outgoing invoice's documents. So both repetitions are across
    // different sources.
    Container(9652, 9500, 9651);
    exec(QStringLiteral(
             "INSERT INTO KORDA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL, "
             "MODELO, CHAVE_ACESSO) VALUES (9653, 700, '55', '%1')")
             .arg(Chave(651)));
    exec(QStringLiteral(
             "INSERT INTO KORDA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL, "
             "MODELO, CHAVE_ACESSO) VALUES (9654, 700, '55', '%1')")
             .arg(Chave(654)));
    NotaRomaneio(9655, 700, 0);
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, "
                        "SEQUENCIAL_NOTA_SAIDA, CHAVE_ACESSO) VALUES (9656, 9655, '%1')")
             .arg(Chave(654)));
    // This coupon has no access key and is identified by model, series and number, which is why
    // its expected block differs from those built by nref.
    exec(QStringLiteral(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL, "
        "MODELO, SERIE, NUMERO) VALUES (9657, 700, '2D', '7', 4455)"));
    exec(QStringLiteral(
             "INSERT INTO KORDA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL, "
             "MODELO, CHAVE_ACESSO) VALUES (9658, 700, '65', '%1')")
             .arg(Chave(658)));
    // The series is padded to three digits, '7' becoming 007, while the number 4455 is written as
    // it is.
    const QStringList ecf{QStringLiteral("INCLUIRPARTE=Nref"), QStringLiteral("MOD_BA21=2D"),
                          QStringLiteral("NECF_BA22=007"), QStringLiteral("NCOO_BA23=4455"),
                          QStringLiteral("SALVARPARTE=Nref")};

    // Without the option, each source adds its keys in turn, so 651 and 654 both appear twice.
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("Nref")),
              nref({Chave(651), Chave(651), Chave(654), Chave(654)}) + ecf + nref({Chave(658)}));
    // With the option, the first mention of a key stays in its place and the later one is dropped.
    // The coupon without a key must still be there.
    EXPECT_EQ(blocos(gera(true).NFe, QStringLiteral("Nref")),
              nref({Chave(651), Chave(654)}) + ecf + nref({Chave(658)}));
    // The list of keys leaves no rows in CLAUSULA_IN under 33 when the generator is done.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 33")), u"0");
}

TEST_F(TX2ReferenciasTest, DetalheDaExportacaoPorRamo)
{
    // The registration has 13 digits on purpose: the export block below expects its first 12,
    // 123456789012.
    exec(QStringLiteral(
             "INSERT INTO KORDA_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, ID_ITEM_NOTA, "
             "REGISTRO_EXPORTACAO, CHAVE_NFE, QUANTIDADE) VALUES (9661, 700, '1234567890123', '%1', "
             "10)")
             .arg(Chave(661)));
    // The drawback sits on a service item, which the NF-e item is linked to by the next statement.
    // It yields a detExport block even without an export category.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, "
                        "SEQUENCIAL_NOTA_SAIDA, NUMERO_DRAWNBACK) VALUES (9662, 1, '20260001')"));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.ITEM_NOTA SET SEQUENCIAL_ITEM_NOTA_SERVICO = 9662 WHERE ID_ITEM_NOTA = "
        "700"));
    // Without an export category the service item's record is no detail:
    // the drawback alone.
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("detExport")),
              (QStringList{QStringLiteral("INCLUIRPARTE=detExport"), QStringLiteral("nDraw_I51=20260001"),
                           QStringLiteral("SALVARPARTE=detExport")}));

    // Turns on the indirect-sale flag with origin 'A'. The item's record now appears as an
    // ExportInd nested in the same detExport as the drawback, not as a block beside it.
    CategoriaExportacao(QStringLiteral("A"), 1, 0);
    EXPECT_EQ(
        blocos(gera().NFe, QStringLiteral("detExport")),
        (QStringList{QStringLiteral("INCLUIRPARTE=detExport"), QStringLiteral("nDraw_I51=20260001"),
                     QStringLiteral("INCLUIRPARTE=ExportInd"), QStringLiteral("NRE_I53=123456789012"),
                     QStringLiteral("CHNFE_I54=") + Chave(661), QStringLiteral("QEXPORT_I55=10.0000"),
                     QStringLiteral("SALVARPARTE=ExportInd"), QStringLiteral("SALVARPARTE=detExport")}));

    // Origin 'F': the order item's records and its drawback, one block each.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ORIGEM = 'F' WHERE ID_NOTA_FISCAL = 700"));
    // Cuts the link to the service item, so that drawback 20260001 can no longer appear and the
    // expected 20260002 must come from the order item.
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.ITEM_NOTA SET SEQUENCIAL_ITEM_NOTA_SERVICO = NULL WHERE ID_ITEM_NOTA = "
        "700"));
    ItemDoPedido(QStringLiteral("20260002"));
    // In '%2.5' the marker is %2 and ".5" is plain text, so the quantities are 1.5 and 2.5. For i
    // = 1 the row is 9671, with registration RE1 and key Chave(671).
    for (int i = 1; i <= 2; ++i)
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, "
                 "SEQUENCIAL_ITEM_PEDIDO, REGISTRO_EXPORTACAO, CHAVE_NFE, QUANTIDADE) VALUES (%1, 9510, "
                 "'RE%2', '%3', %2.5)")
                 .arg(9670 + i)
                 .arg(i)
                 .arg(Chave(670 + i)));
    // The order item's single drawback is repeated in both blocks, and each block holds one
    // record. RE1 and RE2 are expected without the zero padding that the containers test sees on
    // its numeric registrations.
    QStringList pedido;
    for (int i = 1; i <= 2; ++i)
        pedido << QStringLiteral("INCLUIRPARTE=detExport") << QStringLiteral("nDraw_I51=20260002")
               << QStringLiteral("INCLUIRPARTE=ExportInd") << QStringLiteral("NRE_I53=RE%1").arg(i)
               << QStringLiteral("CHNFE_I54=") + Chave(670 + i)
               << QStringLiteral("QEXPORT_I55=%1.5000").arg(i) << QStringLiteral("SALVARPARTE=ExportInd")
               << QStringLiteral("SALVARPARTE=detExport");
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("detExport")), pedido);
}

TEST_F(TX2ReferenciasTest, ContainersRepartemAQuantidadeDiretoEPelaDevolucao)
{
    Entrada(9681, QStringLiteral("F"), 681);
    Entrada(9682, QStringLiteral("D"), 682, QStringLiteral("A"));
    // The first and third containers share incoming invoice 9681 but have different registrations.
    // They must stay separate export blocks, although as references the same invoice would be
    // named once.
    Container(9683, 9500, 9681, QStringLiteral("12345"));
    Container(9684, 9500, 9682, QStringLiteral("67890"));
    Container(9685, 9500, 9681, QStringLiteral("11111"));
    // Expected block for one container. It has no nDraw line because no drawback is set up here,
    // and the registrations passed in are padded with zeros to 12 digits: 12345 becomes
    // 000000012345.
    const auto bloco = [](const QString& re, const QString& chave, const QString& qtd) {
        return QStringList{QStringLiteral("INCLUIRPARTE=detExport"), QStringLiteral("INCLUIRPARTE=ExportInd"),
                           QStringLiteral("NRE_I53=") + re,          QStringLiteral("CHNFE_I54=") + chave,
                           QStringLiteral("QEXPORT_I55=") + qtd,     QStringLiteral("SALVARPARTE=ExportInd"),
                           QStringLiteral("SALVARPARTE=detExport")};
    };
    // 10 kg over three containers: 3.3333 each, the rest on the first.
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("detExport")),
              bloco(QStringLiteral("000000012345"), Chave(681), QStringLiteral("3.3334")) +
                  bloco(QStringLiteral("000000067890"), Chave(682), QStringLiteral("3.3333")) +
                  bloco(QStringLiteral("000000011111"), Chave(681), QStringLiteral("3.3333")));

    // A return NF-e (purpose 4, another order) of NF-e 700: the containers
    // of 700's order, over the returned 5 kg.
    Nota(702, QStringLiteral("P"), 702);
    // NF-e 702 is an incoming return and is not given order 9500, so the containers can be found
    // just through the NF-e it returns.
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET NATUREZA_OPERACAO = 'DEVOLUCAO', FINALIDADE_EMISSAO = "
        "4, TIPO_DOCUMENTO = 0, FORMA_PGTO_SEFAZ = '90' WHERE ID_NOTA_FISCAL = 702"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
        "DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, ORIGEM, CST_ICMS) "
        "VALUES (7020, 702, 1, 'P1', 'CORTE 1', 1201, 'KG', 5, 12.5, 62.5, 0, '000')"));
    // The register holds the key of NF-e 700, made from its number 4321; that leads to order 9500
    // and its three containers.
    exec(QStringLiteral(
             "INSERT INTO KORDA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL, "
             "MODELO, CHAVE_ACESSO) VALUES (9686, 702, '55', '%1')")
             .arg(Chave(4321)));
    // The shares are cut, not rounded, to four decimals: 5 / 3 gives 1.6666, three of them make
    // 4.9998, and the missing 0.0002 goes to the first, giving 1.6668. The sum is exactly 5 again,
    // as 3.3334 + 3.3333 + 3.3333 is 10.
    EXPECT_EQ(blocos(gera(false, 702).NFe, QStringLiteral("detExport")),
              bloco(QStringLiteral("000000012345"), Chave(681), QStringLiteral("1.6668")) +
                  bloco(QStringLiteral("000000067890"), Chave(682), QStringLiteral("1.6666")) +
                  bloco(QStringLiteral("000000011111"), Chave(681), QStringLiteral("1.6666")));
}

TEST_F(TX2ReferenciasTest, ProdutoDoContainerNosCamposDoItemEValorDoContainerNaObservacao)
{
    ItemDoPedido();
    // The row is matched by order and product: 9500 and 77 are the values ItemDoPedido gives the
    // order item, so changing one side alone would lose the match.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, SEQUENCIAL_PEDIDO, "
                        "SEQUENCIAL_PRODUTO, NUMERO_DRAWBACK, REGISTRO_EXPORTACAO) VALUES (9690, 9500, 77, "
                        "'20269090', '260000000001')"));
    NotaRomaneio(9691, 700, 0);
    exec(QStringLiteral(
        "UPDATE KORDA_MAT.NOTA_SAIDA SET VALOR_CAPA_CONTAINER = 1500.5 WHERE SEQUENCIAL_NOTA_SAIDA "
        "= 9691"));
    QStringList l = gera().NFe;
    // These fields are expected bare, right after the item's own fields and outside a detExport
    // group. The comparison minds case: here NDRAW_I51, in the detExport blocks nDraw_I51.
    EXPECT_EQ(gruposDoItem(l),
              (QStringList{QStringLiteral("NDRAW_I51=20269090"), QStringLiteral("NRE_I53=260000000001")}));
    // The container value is already on the outgoing invoice, but without the export parameter it
    // must not be written.
    EXPECT_EQ(l.filter(QStringLiteral("XCAMPO_Z05=")), QStringList());

    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.PARAMETROS_EXPORTACAO (CODIGO_EMPRESA, INCLUI_VALOR_CONTAINER_XML) "
        "VALUES (1, 1)"));
    l = gera().NFe;
    const qsizetype i = l.indexOf(QStringLiteral("XCAMPO_Z05=ValorContainer"));
    ASSERT_GE(i, 0);
    // The value is free text in an observation, so it is written with a decimal comma and two
    // places: 1500.5 becomes 1500,50. The amounts in numeric fields use a point.
    EXPECT_EQ(l.mid(i, 2), (QStringList{QStringLiteral("XCAMPO_Z05=ValorContainer"),
                                        QStringLiteral("XTEXTO_Z06=1500,50")}));
    EXPECT_EQ(l.filter(QStringLiteral("XCAMPO_Z05=")).size(), 1);
}

TEST_F(TX2ReferenciasTest, FundoDePobrezaDoItemForaDoICMSENadaParaConsumidorSemInscricaoDeOutroEstado)
{
    // The stored 18% and 22.50 include the poverty fund: 2% of 125 is 2.50, which leaves 16% and
    // 20.00 for the ICMS proper.
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.ITEM_NOTA SET BASE_CALCULO_ICMS = 125, ALIQUOTA_ICMS = 18, VALOR_ICMS = "
        "22.5, BASE_FCP = 125, ALIQUOTA_FCP = 2, VALOR_FCP = 2.5 WHERE ID_ITEM_NOTA = 700"));
    QStringList l = gera().NFe;
    qsizetype i = l.indexOf(QStringLiteral("VBC_N15=125.00"));
    ASSERT_GE(i, 0);
    // Five consecutive lines are compared, which also proves that no separate fund base is written
    // between the ICMS value and the fund's rate for this CST.
    EXPECT_EQ(l.mid(i, 5), (QStringList{QStringLiteral("VBC_N15=125.00"), QStringLiteral("PICMS_N16=16.0000"),
                                        QStringLiteral("VICMS_N17=20.00"), QStringLiteral("PFCP_N17B=2.0000"),
                                        QStringLiteral("VFCP_N17C=2.50")}));

    // A CST with a base of its own names it too; not for a consumer without
    // registration in another state.
    exec(QStringLiteral("UPDATE KORDA_NFE.ITEM_NOTA SET CST_ICMS = '020' WHERE ID_ITEM_NOTA = 700"));
    l = gera().NFe;
    i = l.indexOf(QStringLiteral("VBC_N15=125.00"));
    ASSERT_GE(i, 0);
    // One line more than before: VBCFCP_N17A, the fund's own base, comes ahead of its rate and
    // value.
    EXPECT_EQ(l.mid(i, 6),
              (QStringList{QStringLiteral("VBC_N15=125.00"), QStringLiteral("PICMS_N16=16.0000"),
                           QStringLiteral("VICMS_N17=20.00"), QStringLiteral("VBCFCP_N17A=125.00"),
                           QStringLiteral("PFCP_N17B=2.0000"), QStringLiteral("VFCP_N17C=2.50")}));
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.ENTIDADE SET IDENTIFICACAO_IE_DESTINATARIO = 9 WHERE ID_ENTIDADE = 50"));
    l = gera().NFe;
    // The filter text is common to the fund's base, rate and value, so one check covers the three.
    // The ICMS stays at 20.00: the fund's 2.50 is not added back to it.
    EXPECT_EQ(l.filter(QStringLiteral("FCP_N17")), QStringList());
    EXPECT_TRUE(l.contains(QStringLiteral("VICMS_N17=20.00")));
}

// The payment part of NF-e 700 by the collection kind of its outgoing
// invoice's first receivable title.
class TX2PagamentoTest : public TX2ReferenciasTest {
protected:
    void SetUp() override
    {
        TX2ReferenciasTest::SetUp();
        // The base SetUp stores payment form '01'; it is cleared so that the code has to be worked
        // out from the collection kind.
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_PGTO_SEFAZ = NULL WHERE ID_NOTA_FISCAL = 700"));
        NotaRomaneio(9700, 700, 0);
        // The agency's CNPJ is stored with punctuation, while the payment part expects it as
        // digits: 00000000000191. It is reached from a title through the account inserted next.
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, CNPJ, "
            "UF) VALUES (9701, 1, '0001', '00.000.000/0001-91', 'DF')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, "
            "NUMERO_CONTA) VALUES (9702, 9701, '123')"));
    }
    // Two titles of the invoice, the first of the given kind on the account.
    void Titulos(const QString& tipo)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES "
                 "(9703, 'PRIMEIRA', '%1')")
                 .arg(tipo));
        // The second title is of kind 'AV', which gives code 01. Choosing it by mistake would
        // therefore show in the cases of the other kinds.
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES "
            "(9704, 'SEGUNDA', 'AV')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ID_ESPECIE_COBRANCA, "
            "SEQUENCIAL_CONTA_CORRENTE) VALUES (9705, 9703, 9702)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ID_ESPECIE_COBRANCA) "
            "VALUES (9706, 9704)"));
        // The links are inserted with the higher title first, so the test fails if the first title
        // is taken by insertion order and not by its number.
        for (int t : {9706, 9705})
            exec(QStringLiteral(
                     "INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                     "SEQUENCIAL_NOTA_SAIDA) VALUES (%1, 9700)")
                     .arg(t));
    }
};

TEST_F(TX2PagamentoTest, CodigoPelaEspecieDoPrimeiroTituloEBancoDoBoleto)
{
    // nota2023004 says whether technical note 2023.004 is put in force for the case; campos are
    // the lines expected between the YA markers.
    struct Caso {
        const char* tipo;
        bool nota2023004;
        QStringList campos;
    };
    const QStringList boleto{QStringLiteral("TPAG_YA02=15"), QStringLiteral("VPAG_YA03=1234.50")};
    // 'CO' is run twice to show what the note adds: the bank's CNPJ and state after the same two
    // boleto lines. The other kinds run with the note in force and must not gain those fields.
    const std::vector<Caso> casos{
        {"AV", true, {QStringLiteral("TPAG_YA02=01"), QStringLiteral("VPAG_YA03=1234.50")}},
        {"CH", true, {QStringLiteral("TPAG_YA02=02"), QStringLiteral("VPAG_YA03=1234.50")}},
        {"CA", true, {QStringLiteral("TPAG_YA02=05"), QStringLiteral("VPAG_YA03=1234.50")}},
        {"DP", true, {QStringLiteral("TPAG_YA02=99"), QStringLiteral("VPAG_YA03=1234.50")}},
        {"CO", false, boleto},
        {"CO", true,
         boleto +
             QStringList{QStringLiteral("CNPJPAG_YA03C=00000000000191"), QStringLiteral("UFPAG_YA03D=DF")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + (c.nota2023004 ? " 2023.004" : ""));
        // The cases share one database and Titulos uses fixed ids, so the rows of the previous
        // case go first, links before titles and titles before kinds. Clearing the technical note
        // matters too, or one case's note would still apply in the next.
        for (const char* tabela : {"KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER", "KORDA_FIN.TITULO_RECEBER",
                                   "KORDA_FIN.ESPECIE_COBRANCA", "KORDA_PDV.NOTA_TECNICA_VIGENCIA"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela));
        Titulos(QString::fromLatin1(c.tipo));
        if (c.nota2023004)
            teste::vigenciaNotaTecnica(*banco, QStringLiteral("2023.004"), QStringLiteral("1.11"), -1);
        EXPECT_EQ(blocos(gera().NFe, QStringLiteral("YA")),
                  QStringList{QStringLiteral("INCLUIRPARTE=YA")} + c.campos +
                      QStringList{QStringLiteral("SALVARPARTE=YA")});
    }
}

TEST_F(TX2PagamentoTest, SemTituloCodigo99)
{
    // Titulos is not called, so the outgoing invoice exists but has no title; the result is code
    // 99, the same as for kind 'DP'.
    EXPECT_EQ(blocos(gera().NFe, QStringLiteral("YA")),
              (QStringList{QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("TPAG_YA02=99"),
                           QStringLiteral("VPAG_YA03=1234.50"), QStringLiteral("SALVARPARTE=YA")}));
}

TEST_F(TX2PagamentoTest, CartaoComCredenciadoraSobANota2023004)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.CREDENCIADORA_CARTAO (ID_CREDENCIADORA_CARTAO, NOME, CNPJ) VALUES "
        "(9710, 'ADQUIRENTE', '01.027.058/0001-91')"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
                        "ID_CREDENCIADORA_CARTAO) VALUES (9711, 'CARTAO', 'CT', 9710)"));
    // The collection kind is set on the order here, as no title exists; this is where the card's
    // code 03 and the acquirer come from.
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 9711 WHERE SEQUENCIAL_PEDIDO = 9500"));
    // The transaction is found by order 9500. Its brand name is turned into a code, Mastercard
    // giving 02, while the authorisation AUT12 is passed on unchanged.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                        "SEQUENCIAL_PEDIDO, OPERACAO, BANDEIRA, CODIGO_AUTORIZACAO) VALUES (9712, 9500, 'V', "
                        "'Mastercard', 'AUT12')"));
    teste::vigenciaNotaTecnica(*banco, QStringLiteral("2023.004"), QStringLiteral("1.11"), -1);
    // The acquirer's CNPJ is expected twice as plain digits: once in the card fields (YA05) and
    // once as the paying institution (YA03C), which comes after the change amount.
    EXPECT_EQ(
        blocos(gera().NFe, QStringLiteral("YA")),
        (QStringList{QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("TPAG_YA02=03"),
                     QStringLiteral("VPAG_YA03=1234.50"), QStringLiteral("TPINTEGRA_YA04A=1"),
                     QStringLiteral("CNPJ_YA05=01027058000191"), QStringLiteral("TBAND_YA06=02"),
                     QStringLiteral("CAUT_YA07=AUT12"), QStringLiteral("VTROCO_YA09=0.00"),
                     QStringLiteral("CNPJPAG_YA03C=01027058000191"),
                     QStringLiteral("CNPJRECEB_YA07A=12345678000199"), QStringLiteral("SALVARPARTE=YA")}));
}

} // namespace
