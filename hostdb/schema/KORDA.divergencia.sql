-- KORDA: configuration read by the divergence write-off.
-- VERSAO_CONTROLE_ESTOQUE 2: physical-reception divergences cannot be written off.
ALTER TABLE KORDA.CONFIG_KORDA ADD VERSAO_CONTROLE_ESTOQUE NUMBER(2);
