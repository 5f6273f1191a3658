#pragma once

#include "tests/fiscal_docs_nfse/NFSeFixture.h"

#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/Document.h"
#include "platform/report/testing/PageTexts.h"

#include <QLineEdit>
#include <QTemporaryDir>

// Company 1's NFS-e (as NFSeTest leaves them) managed by the in-process
// manager: the company issues through the components (messenger "m") and
// keeps its document-manager login for the NFS-e.
class NFSeNativoTest : public NFSeTest {
protected:
    void SetUp() override
    {
        NFSeTest::SetUp();
        exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET MENSAGEIRO = 'm' WHERE CODIGO_EMPRESA = 1"));
        DefinePastaConfiguracaoComponentes(pasta.path());
    }
    void TearDown() override
    {
        nativa.reset();
        DefinePastaConfiguracaoComponentes(QString());
        NFSeTest::TearDown();
    }

    // Opens the in-process manager on the NFS-e of key list 30 and runs
    // `acao` with the window shown; the key dialogs of a send answer Cancel
    // and note the RPS number they were given.
    void NaTelaNativa(std::initializer_list<int> ids, const std::function<void(TF_eDoc_Nativo&)>& acao)
    {
        LimpaClausulaIn(30);
        for (int id : ids)
            InsereClausulaIn(30, rtl::Variant(id));
        nativa = std::make_unique<TF_eDoc_Nativo>(banco.get());
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            acao(t);
            return ui::mrOk;
        });
        for (; chaves > 0; --chaves)
            script.expectForm<TF_eDocSetaChaveNFSe>([this](TF_eDocSetaChaveNFSe& d) {
                numerosChave << d.edNFSe->text();
                return ui::mrCancel;
            });
        for (const auto& passo : roteiro)
            passo();
        roteiro.clear();
        // These invoices have no receivable title: after a send no boleto
        // step opens (a message of it would be an unscripted dialog).
        nativa->gerenciarNFSe(30);
        EXPECT_EQ(script.pending(), 0u);
    }
    // Ticks every row of the NFS-e list.
    static void MarcaTodas(TF_eDoc& f)
    {
        db::Query& q = f.nucleo().Q_NFSe();
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            q.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
            q.Post();
        }
    }

    QStringList numerosChave;
    os::RecordingShell shell;
    QTemporaryDir pasta;
    std::unique_ptr<TF_eDoc_Nativo> nativa;
};
