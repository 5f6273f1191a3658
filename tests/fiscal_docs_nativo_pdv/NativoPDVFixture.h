#pragma once

#include "tests/fiscal_docs_mgr/NFCeOperacoesFixture.h"

#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/Excecao.h"

#include <QColor>

// Coupon 77 of the point-of-sale fixture driven through the in-process
// manager (`n`, which takes the web window's place): the point-of-sale host
// hands over its connection and binds the loopback document manager for
// company 1, point of sale 1. The company's NF-e parameters name another
// service, which the coupon work must never reach.
class NativoPDVTest : public NFCeOperacoesTest {
protected:
    void SetUp() override
    {
        NFCeOperacoesTest::SetUp();
        DefinePastaConfiguracaoComponentes(pastaComponentes.path());
        exec(QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                            "VALUES (1, 'MATRIZ PDV LTDA', '12.345.678/0001-99', 'MG', 'Uberlândia')"));
        exec(QStringLiteral("INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, EDOC_HOST, "
                            "EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) "
                            "VALUES (1, 'm', '127.0.0.1', '9', 'NFE', 'nfe', 'x', '#')"));
        auto nativo = std::make_unique<TF_eDoc_Nativo>(banco.get());
        n = nativo.get();
        f = std::move(nativo);
        n->definirConexaoPDV(pdv.get());
        n->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    }

    void TearDown() override
    {
        n = nullptr;
        f.reset();
        DefinePastaConfiguracaoComponentes(QString());
        NFCeOperacoesTest::TearDown();
    }

    // The message of what `acao` raises; empty when nothing is raised.
    template <class F> static QString erroDe(F&& acao)
    {
        try {
            acao();
        } catch (const std::exception& e) {
            return MensagemDe(e);
        }
        return {};
    }

    QTemporaryDir pastaComponentes;
    TF_eDoc_Nativo* n = nullptr;
};
