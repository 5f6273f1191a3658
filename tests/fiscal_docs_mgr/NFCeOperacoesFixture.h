/*
 * Adds the document manager window to the NFC-e fixture and points its parameters at a loopback
 * service that remembers documents. Tests prepare the coupon with Situacao and the service with
 * NoServico or a script, and then call the window. Cupom reads back the row, Alvos and Campos the
 * requests received, LinhasFita and CorLinha the tape. The shell and the dialog script stand in
 * for printing, opening files and answering messages.
 */
#pragma once

#include "NFCeFixture.h"

#include "fakes/docmanager/FakeDocManager.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/fiscal_docs/U_F_SAT.h"
#include "platform/os/RecordingShell.h"
#include "platform/ui/RichTextRtf.h"

#include <QTextBlock>

// Coupon 77 of the NFC-e fixture handed to the manager window on the
// point-of-sale connection; the company's service is a loopback document
// manager with a memory.
class NFCeOperacoesTest : public NFCeTest {
protected:
    void SetUp() override
    {
        // Has to run first: the statements below need the open database and its rows.
        NFCeTest::SetUp();
        // The loopback service's address is known only at run time, so it is written over the
        // stored one. The blank second reason is there for the test that fills the reasons box.
        exec(QStringLiteral("UPDATE KORDA_PDV.PARAMETROS SET EDOC_HOST = '%1', EDOC_PORTA = '%2', "
                            "EDOC_MOTIVOS_CONTINGENCIA = 'Queda de energia; ;Sem internet'")
                 .arg(servico.host(), servico.portText()));
        f = std::make_unique<TF_eDoc>(banco.get(), std::make_unique<TEdocClienteWeb>());
        f->definirConexaoPDV(pdv.get());
        // The base set these on its own operations object; the window has another one, which needs
        // them too, after its connection is defined.
        f->operacoesPDV().setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    }

    void TearDown() override
    {
        // The SAT login is global, so a test that called DispositivoSAT would otherwise pass it on
        // to the next one.
        DefineLoginSAT(nullptr);
        // The window was given pointers to both connections, so it must go before the base
        // releases them.
        f.reset();
        NFCeTest::TearDown();
    }

    // The point of sale's SAT device, answered by the same loopback service.
    void DispositivoSAT()
    {
        // Static because its address is handed over and has to stay valid after this method
        // returns.
        static const TLoginSAT login{QStringLiteral("12345678000199"), QStringLiteral("G7"),
                                     QStringLiteral("caixa"), QStringLiteral("s3nh4")};
        DefineLoginSAT(&login);
        exec(QStringLiteral("UPDATE KORDA_PDV.PDV SET SAT_SERIE = '900001', SAT_PORTA = '%1', SAT_IP = '%2', "
                            "SAT_VERSAO = '0.07', SAT_SIGN_AC = 'SGR-SAT' WHERE SEQUENCIAL_PDV = 1")
                 .arg(servico.portText(), servico.host()));
        exec(QStringLiteral(
            "UPDATE KORDA_PDV.PARAMETROS SET SAT_DELIMITADOR = '|', CNPJ_SOFTWARE_HOUSE = '16716114000172'"));
        exec(QStringLiteral("INSERT INTO KORDA_PDV.PARAMETRO_EMPRESA (CODIGO_EMPRESA, "
                            "SAT_ID_MODELO_DOCUMENTO) VALUES (1, 59)"));
    }

    // The key's parts are state 31, year and month 2612, the company's CNPJ, model 65, series 001,
    // number 000000077, emission type 1, code 00000077 and check digit 7. cnpj() below must match
    // the part inside the key.
    static constexpr char16_t Chave[] = u"31261212345678000199650010000000771000000777";
    static QString chave() { return QString::fromUtf16(Chave); }
    static QString cnpj() { return QStringLiteral("12345678000199"); }

    QString Cupom(const QString& coluna)
    {
        // The text is pasted in unquoted, so callers can pass an expression over several columns
        // and not just a name.
        return Valor(QStringLiteral("SELECT ") + coluna +
                     QStringLiteral(" FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"));
    }
    void Situacao(const QString& s)
    {
        exec(QStringLiteral("UPDATE KORDA_PDV.CUPOM SET SITUACAO = '%1' WHERE ID_CUPOM = 77").arg(s));
    }

    // The point of sale's cash closed after the coupon was created.
    void FechaCaixa()
    {
        exec(QStringLiteral(
            "INSERT INTO KORDA_PDV.FECHAMENTO (ID_FECHAMENTO, SEQUENCIAL_PDV, DATA_FECHAMENTO) "
            "VALUES (1, 1, TO_DATE('17/12/2026 18:00:00', 'DD/MM/YYYY HH24:MI:SS'))"));
    }

    // A document the service already holds for the coupon's key.
    void NoServico(const QString& situacao, const QString& codigo, const QString& motivo)
    {
        fakes::StoredDocument d;
        d.kind = QStringLiteral("nfce");
        d.key = chave();
        d.situation = situacao;
        d.code = codigo;
        d.reason = motivo;
        // Only an authorised document has a protocol, a time and an XML. A cancelled one needs its
        // own date, so the test that uses it fills in the record itself.
        if (situacao == u"AUTORIZADA") {
            d.protocol = QStringLiteral("131260000000099");
            d.authorisedAt = QStringLiteral("17/12/2026 10:20:00");
            d.xml = QStringLiteral("<nfeProc/>");
        }
        store.add(cnpj(), d);
    }

    static TFormaEmissao Forma(int codigo, const QString& descricao, const QString& motivo = QString())
    {
        TFormaEmissao m;
        m.codigo = codigo;
        m.descricao = descricao;
        m.MotivoContingencia = motivo;
        return m;
    }

    // The requests that reached a route, their targets as sent.
    QStringList Alvos(const QByteArray& metodo, const QByteArray& caminho) const
    {
        QStringList r;
        for (const fakes::HttpRequest& p : servico.requests(metodo, caminho))
            r << QString::fromLatin1(p.target);
        return r;
    }
    QList<QPair<QString, QString>> Campos(const QByteArray& caminho, int i = 0) const
    {
        // When there are fewer requests than i asks for, value() supplies an empty request instead
        // of failing on the index.
        return servico.requests("POST", caminho).value(i).form();
    }

    QStringList LinhasFita() const
    {
        QStringList r;
        for (QTextBlock b = fita.document()->begin(); b.isValid(); b = b.next())
            r << b.text();
        return r;
    }
    // The colour of the tape's line of that text.
    QString CorLinha(const QString& texto) const
    {
        for (QTextBlock b = fita.document()->begin(); b.isValid(); b = b.next())
            if (b.text() == texto && !b.begin().atEnd())
                return b.begin().fragment().charFormat().foreground().color().name();
        // No colour has this name, so a missing line fails the comparison with a readable value.
        return QStringLiteral("<sem linha>");
    }

    fakes::FakeDocManager servico;
    // Built on servico, so it must stay declared after it.
    fakes::ManagerStore store{servico};
    std::unique_ptr<TF_eDoc> f;
    QTextEdit fita;
    os::RecordingShell shell;
    ui::testing::DialogScript script;
};
