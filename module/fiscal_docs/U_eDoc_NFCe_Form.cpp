#include "module/fiscal_docs/U_eDoc.h"
#include "module/fiscal_docs/U_eDoc_NFCe.h"
#include "module/framework/Excecao.h"

#include <QLabel>

void TF_eDoc::definirConexaoPDV(db::Database* conexao)
{
    m_pdv = std::make_shared<TeDocNFCe>(*m_nucleo, conexao);
    m_pdv->ambienteMostrado = [this] { return lblAmbiente ? lblAmbiente->text() : QString(); };
}

TeDocNFCe& TF_eDoc::operacoesPDV()
{
    if (!m_pdv)
        throw Excecao(QStringLiteral("Atenção! Conexão com o banco de dados do PDV não informada!"));
    return *m_pdv;
}
