/*
 * Gives the CT-e document tests a mail server, billing addresses and CT-e with stored XML, on top
 * of the rows and helpers of CTeNativoTest. SetUp starts the server before it writes the company's
 * settings, since the port is known only then. Tests then add their CT-e and queue handlers on the
 * script before the click that opens a window. What was sent is read from the SMTP sink, and what
 * was previewed from the lists the handlers fill.
 */
#pragma once

#include "tests/fiscal_docs_nativo_cte/CTeNativoFixture.h"

#include "fakes/smtp/FakeSmtp.h"
#include "module/framework/U_Preview.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"

#include <QCoreApplication>

// Company 1's CT-e with their authorised XML stored, the taker (entity 60,
// role 4) with one billing address, the company's SMTP settings on a local
// SMTP sink.
class CTeDocumentosNativoTest : public CTeNativoTest {
protected:
    using Script = ui::testing::DialogScript;

    void SetUp() override
    {
        CTeNativoTest::SetUp();
        ASSERT_TRUE(smtp.start());
        // User and password must equal USUARIO_AUT_SMTP and SENHA_EMAIL in the UPDATE below, so
        // change them together.
        smtp.setLogin(QStringLiteral("cte@matriz.com.br"), QStringLiteral("senha-smtp"));
        exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = %1, "
                            "EMAIL_REMETENTE = 'cte@matriz.com.br', USUARIO_AUT_SMTP = 'cte@matriz.com.br', "
                            "SENHA_EMAIL = 'senha-smtp' WHERE CODIGO_EMPRESA = 1")
                 .arg(smtp.port()));
        // Three addresses, so that a wrong choice shows: entity 60 has one of type FA and one of
        // type CO, and entity 61, the sender, has its own FA address. The mail tests expect only
        // the first.
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
            "EMAIL) VALUES (1, 60, 'FA', 'frete@pagador.com.br'), "
            "(2, 60, 'CO', 'compras@pagador.com.br'), (3, 61, 'FA', 'remessa@origem.com.br')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) "
            "VALUES (1, 'ELETRONICO', 0), (2, 'MANUAL', 1)"));
    }

    static QString XmlCTe(int numero)
    {
        // `.arg` binds to the last literal alone, so the access key joined before it is not
        // searched for markers. The key and nCT come from the same number.
        return QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte Id=\"CTe") +
               ChaveCTe(numero) +
               QStringLiteral(
                   "\" versao=\"3.00\"><ide><serie>1</serie><nCT>%1</nCT>"
                   "<dhEmi>2026-12-10T10:00:00-03:00</dhEmi></ide><emit><CNPJ>12345678000199</CNPJ>"
                   "<xNome>MATRIZ</xNome></emit><dest><CNPJ>98765432000110</CNPJ><xNome>DESTINO"
                   "</xNome></dest><vPrest><vTPrest>1500.50</vTPrest></vPrest></infCte></CTe>"
                   "</cteProc>")
                   .arg(numero);
    }
    // A CT-e whose taker is entity 60, its XML stored.
    void CTeDoTomador(int id, int numero, const QString& situacao)
    {
        // The base helper creates the row and the UPDATE then fills it, so this order is needed.
        CTe(id, numero, situacao);
        // The XML goes into a quoted SQL text, and the second `.arg` searches the result again. It
        // must therefore hold no apostrophe and no marker such as %2.
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET TOMADOR_PAPEL = 4, TOMADOR_ID_ENTIDADE = 60, "
                            "TOMADOR_RAZAO_SOCIAL = 'PAGADOR FRETES', REMETENTE_ID_ENTIDADE = 61, "
                            "REMETENTE_RAZAO_SOCIAL = 'ORIGEM', ID_CATEGORIA_CTE = 1, ARQUIVO_CTE = '%1' "
                            "WHERE ID_CTE = %2")
                 .arg(XmlCTe(numero))
                 .arg(id));
    }
    void Motorista(int idCte, const QString& nome)
    {
        // The CT-e's id is also the key of the driver's row, which allows one driver for each
        // CT-e.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF) "
                            "VALUES (%1, %1, '%2', '12345678909')")
                 .arg(idCte)
                 .arg(nome));
    }
    // The ids of a key list, in order, joined by ",".
    QString ListaChaves(int chave)
    {
        db::Query q(banco.get());
        q.SQL.SetText(QStringLiteral("SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = %1 ORDER BY NUMERO")
                          .arg(chave));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r.join(u',');
    }
    // The next preview window: the title of the document it shows, and the
    // texts of its pages.
    void EsperaPreview(Script& script, QStringList& titulos, QStringList* textos = nullptr)
    {
        // The handler runs later, when the window opens, so the lists passed in must outlive the
        // script's use of it.
        script.expectForm<TF_Preview>([&titulos, textos](TF_Preview& p) {
            QCoreApplication::processEvents();
            // If the pending events have not run the report, the enter handler of the number field
            // is called by hand before the document is read.
            if (!p.Executed)
                p.NumEdit1Enter(&p);
            const report::Document* d = p.ppViewer1->document();
            // A preview without a document still adds an entry, so the number of titles equals the
            // number of previews handled.
            titulos << (d ? d->title : QStringLiteral("(nenhum)"));
            if (d && textos)
                for (const report::Page& pagina : d->pages)
                    for (const report::PageItem& item : pagina.items)
                        if (const auto* t = std::get_if<report::TextItem>(&item))
                            *textos << t->text;
            return ui::mrCancel;
        });
    }
    // Unticks every CT-e of the list shown.
    static void Desmarca(TF_eDoc_Nativo& t)
    {
        // Each row needs its own Edit and Post for the tick to be stored. The query ends past its
        // last row.
        db::Query& lista = t.nucleo().Q_Cte();
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(0));
            lista.Post();
        }
    }

    fakes::FakeSmtp smtp;
};
