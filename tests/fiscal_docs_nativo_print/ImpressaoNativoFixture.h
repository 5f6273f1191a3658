/*
 * Builds the common ground for the printing and e-mail tests: invoices with a small authorised
 * XML, a load list that holds them, and a manager window whose dialogs are scripted. A test stores
 * notes, sets the print parameters and calls NoRomaneio, which opens the window, ticks the rows
 * and runs the test's action. Reports sent to the direct printer collect in a vector, and small
 * helpers read the log, report texts and PDF headers.
 */
#pragma once

#include "tests/fiscal_docs_nativo/NativoFixture.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/report/Document.h"

#include <QFile>
#include <QPushButton>

#include <functional>
#include <vector>

// Company 1's NF-e with their authorised XML stored, printed and e-mailed
// through the in-process manager's components; what reaches the printer is
// recorded (the shell's spooler and the direct report printer).
class ImpressaoNativoTest : public NativoTest {
protected:
    using Script = ui::testing::DialogScript;

    void SetUp() override
    {
        NativoTest::SetUp();
        LimpaClausulaIn(5);
        DefineImpressoraDireta([this](const report::Document& d) { relatorios.push_back(d); });
    }
    // The printer callback captures this fixture, so it is removed before the base tears down and
    // cannot outlive the object.
    void TearDown() override
    {
        DefineImpressoraDireta(nullptr);
        NativoTest::TearDown();
    }

    // The form changes only the access key in the Id, while the number goes into both the key and
    // nNF. Stored XML and expected file names therefore agree as long as both use the same pair.
    static QString XmlNFe(int numero, int forma = 1)
    {
        return QStringLiteral(
                   "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe "
                   "Id=\"NFe%1\" versao=\"4.00\"><ide><serie>1</serie><nNF>%2</nNF>"
                   "<dhEmi>2026-12-10T10:00:00-03:00</dhEmi></ide><emit><CNPJ>12345678000199</CNPJ>"
                   "<xNome>MATRIZ</xNome></emit><dest><CNPJ>98765432000110</CNPJ><xNome>CLIENTE "
                   "DESTINO</xNome>"
                   "</dest><det nItem=\"1\"><prod><cProd>7</cProd><xProd>Picanha</xProd><qCom>2.0000</qCom>"
                   "<vUnCom>5.25</vUnCom><vProd>10.50</vProd></prod></det><total><ICMSTot><vNF>10.50</vNF>"
                   "</ICMSTot></total></infNFe></NFe><protNFe><infProt><nProt>141260000000001</nProt>"
                   "<dhRecbto>2026-12-10T10:01:00-03:00</dhRecbto></infProt></protNFe></nfeProc>")
            .arg(Chave(numero, forma))
            .arg(numero);
    }
    // A note with its XML stored.
    void NotaComXml(int id, const QString& situacao, int numero, int forma = 1)
    {
        // The row must exist before the UPDATE can fill its XML. The text goes straight into a
        // quoted SQL literal, so it must hold no single quote.
        Nota(id, situacao, numero, forma);
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = '%1' WHERE ID_NOTA_FISCAL = %2")
                 .arg(XmlNFe(numero, forma))
                 .arg(id));
    }
    void Parametros(int pdf, int tarja)
    {
        exec(QStringLiteral(
                 "UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = %1, NFE_TARJA_CANCELADA = %2 "
                 "WHERE CODIGO_EMPRESA = 1")
                 .arg(pdf)
                 .arg(tarja));
    }
    // The load list 77 with the notes, every row ticked, and `acao` on the
    // window; `passos` scripts the dialogs the action shows.
    void NoRomaneio(const QList<int>& ids, const std::function<void(TF_eDoc_Nativo&)>& acao,
                    const std::function<void()>& passos = {})
    {
        // Numbering restarts on every call: two notes get 9001 and 9002, and a second call would
        // insert 9001 again. Tests that call this twice delete the NOTA_SAIDA rows in between.
        int s = 0;
        for (int id : ids)
            exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
                                "NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO) VALUES (%1, 1, %1, %2, 77)")
                     .arg(9000 + ++s)
                     .arg(id));
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(77));
        std::unique_ptr<TF_eDoc_Nativo> f = Tela();
        f->FNomeImpressora = QStringLiteral("Laser1");
        // The script is filled in order of appearance, the window first and then the dialogs from
        // `passos`, and all before the window opens on the last line.
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            db::Query& q = t.nucleo().Q_Romaneio();
            for (q.First(); !q.Eof(); q.Next()) {
                q.Edit();
                q.FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
                q.Post();
            }
            acao(t);
            return ui::mrOk;
        });
        if (passos)
            passos();
        f->gerenciarRomaneio();
    }
    // An invalid colour, the default, returns every line; a valid one keeps only the lines of
    // exactly that colour.
    QStringList Log(TF_eDoc_Nativo& t, const QColor& cor = QColor())
    {
        QStringList linhas;
        for (const TLinhaLogEdoc& l : t.nucleo().log())
            if (!cor.isValid() || l.cor == cor)
                linhas << l.texto;
        return linhas;
    }
    // Texts come in page order, then item order, so neighbouring items can be compared as a run.
    static QStringList Textos(const report::Document& d)
    {
        QStringList r;
        for (const report::Page& pagina : d.pages)
            for (const report::PageItem& item : pagina.items)
                if (const auto* t = std::get_if<report::TextItem>(&item))
                    r << t->text;
        return r;
    }
    static bool Pdf(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
    }

    Script script;
    std::vector<report::Document> relatorios;
};
