BEGIN KORDA.PKG_KORDA.SET_EMPRESA(:empresa); END;
/
BEGIN KORDA.SET_NLS_PARAMETERS; END;
/
BEGIN  KORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;
/
BEGIN  KORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;
/
BEGIN
  INSERT INTO KORDA.LOG_KORDA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)
  VALUES (USER, SYSDATE, :form, :action, :log);
  COMMIT;
EXCEPTION
  WHEN OTHERS THEN
    NULL;
END;
/
BEGIN
UPDATE KORDA_PDV.CUPOM
SET TXT2 = :TXT2
WHERE ID_CUPOM = :ID_CUPOM;
END;
/
BEGIN
  BEGIN
    korda_pcp.pkg_ordem_transferencia.atualiza_qtde_cx_nota_entrada(:p_sequencial_nota_entrada);
  END;
END;
/
BEGIN KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR);END; 
/
BEGIN KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR);KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;UPDATE KORDA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND SITUACAO_APROVACAO <> 'A' ;KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;END; 
/
BEGIN
   insert into korda_nfe.historico_manifesto (chave_acesso, data_evento, evento, justificativa, usuario, webservice_retorno)
   values (:pv_chave, sysdate, :pv_manifesto_tipo, null, user, :vv_webservice_retorno);
END;
/
BEGIN
  korda_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota, :ano, :ordem);
  COMMIT; 
END;
/
BEGIN
 UPDATE /*PRG#7783*/ KORDA_MAT.NOTA_ENTRADA 
    SET USO_INTERNO = 'I' 
  WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA; 
 COMMIT; 
END; 
/
Begin
lock table korda_mat.nota_saida_sequencia in exclusive mode;
End;
/
BEGIN
UPDATE KORDA_MAT.NOTA_SAIDA_SEQUENCIA
SET SEQUENCIA_NOTA = :nota
WHERE CODIGO_EMPRESA = :empresa;
UPDATE KORDA_MAT.NOTA_ENTRADA
SET USO_INTERNO  = 'I', NOTA_ENTRADA = :nota
WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada;
UPDATE KORDA_MAT.CONTA_CORRENTE_ESTOQUE
SET DOCUMENTO = :documento
WHERE SEQUENCIAL_MATERIAL IN (SELECT SEQUENCIAL_MATERIAL FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada);
END;
/
BEGIN KORDA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:seq_romaneio, :sequencial_pedido); END;
/
BEGIN DELETE FROM KORDA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA; END;
/
BEGIN KORDA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(:p_sequencial_titulo_receber); END;
/
BEGIN KORDA_FIS.PKG_CTE.gerar_nota_entrada_carta_frete(:id_cte); END;
/
BEGIN
  KORDA.PKG_KORDA.SET_USUARIO(USER);
  KORDA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE(:id_nota_fiscal, :reimprime_nota, :justificativa, :data_cancelamento, :motivo_cancelamento, :id_recepcao_fisica, :sequencia_pedido_destino);
END;
/
BEGIN
  KORDA.PKG_KORDA.SET_USUARIO(USER);
  KORDA_FIS.PKG_CTE.CANCELAR_CTE(:id_cte, :data_cancelamento, 'C');
END;
/
BEGIN
  KORDA.pkg_rpl.enable_replication_mode;
  UPDATE KORDA_FIS.CTE SET situacao = 'G' WHERE id_cte = :id_cte;
  COMMIT;
  KORDA_FIS.pkg_cte.cancelar_cte(:id_cte, SYSDATE, 'G');
  COMMIT;
  KORDA.pkg_rpl.disable_replication_mode;
END;
/
BEGIN
  UPDATE KORDA_FIS.CTE SET situacao = 'A', data_autorizacao = TO_DATE(:data_autorizacao,'dd/MM/YYYY HH24:MI:ss'), numero_protocolo = :numero_protocolo WHERE id_cte = :id_cte;
  COMMIT;
END;
/
BEGIN
  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;
  BEGIN
    UPDATE KORDA_NFE.NOTA_FISCAL
       SET xml_cancelamento = :xml_cancelamento,
           numero_protocolo_cancelamento = :numero_protocolo_cancelamento,
           situacao = 'C',
           data_cancelamento = TO_DATE(:data_cancelamento, 'dd/MM/YYYY HH24:MI:ss')
     WHERE id_nota_fiscal = :id_nota_fiscal;
  EXCEPTION
    WHEN OTHERS THEN
      KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;
      RAISE;
  END;
  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;
  COMMIT;
END;
/
BEGIN
  INSERT INTO KORDA.LOG_KORDA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)
  VALUES (USER, SYSDATE, :form, :action, :obs);
  COMMIT;
  BEGIN
    NULL;
  EXCEPTION
    WHEN OTHERS THEN
      NULL;
  END;
END;
/
BEGIN
  DELETE FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA;
  COMMIT;
END;
/
BEGIN
  KORDA_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO(1);
  COMMIT;
END;
/
BEGIN
  KORDA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA);
END;
/
BEGIN
  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;
  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;
  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;
  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;
END;
/
BEGIN
  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;
  FOR r IN (SELECT sequencial_nota, origem FROM KORDA_NFE.NOTA_FISCAL WHERE id_nota_fiscal = :p_id_nota_fiscal) LOOP
    KORDA_NFE.PKG_NOTA_FISCAL.GERAR_NFE(r.sequencial_nota, r.origem, 1);
    FOR i IN (SELECT id_item_saida_produto AS item FROM KORDA_VEN.ITEM_SAIDA_PRODUTO
               WHERE r.origem = 'F' AND sequencial_nota_saida = r.sequencial_nota
              UNION ALL
              SELECT sequencial_item_entrada FROM KORDA_MAT.ITEM_ENTRADA
               WHERE r.origem = 'ES' AND sequencial_nota_entrada = r.sequencial_nota) LOOP
      KORDA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(i.item, r.origem, 1);
    END LOOP;
  END LOOP;
  COMMIT;
  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;
END;
