-- Base schema of a newly installed shop database.
--
-- These are the tables as the installed database has them before the
-- program's first start. Columns and tables that the start-up upgrade adds
-- (app/schemaupgrade.cpp) are deliberately missing here: the upgrade brings
-- them, in its own order, so that a fresh database ends up exactly like a
-- shop database that went through every upgrade.
--
-- Non-key columns are nullable with a default: several writers insert only
-- some columns, and a null bound from an empty text must not refuse a sale.

SET NAMES utf8mb4;

-- ---------------------------------------------------------------- settings

CREATE TABLE IF NOT EXISTS config (
  id_config int(11) NOT NULL AUTO_INCREMENT,
  tag int(11) NOT NULL,
  valor varchar(100) DEFAULT NULL,
  PRIMARY KEY (id_config),
  KEY tag (tag)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The upgrade creates this table itself when it is missing; it is here so that
-- the very first migration is already recorded with its own id.
CREATE TABLE IF NOT EXISTS atualizacao (
  id_atualizacao int(11) NOT NULL AUTO_INCREMENT,
  numero int(11) NOT NULL,
  PRIMARY KEY (id_atualizacao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE IF NOT EXISTS loja (
  nome varchar(100) DEFAULT '',
  endereco varchar(150) DEFAULT '',
  numero varchar(20) DEFAULT '',
  bairro varchar(100) DEFAULT '',
  cidade varchar(100) DEFAULT '',
  estado varchar(2) DEFAULT '',
  cep varchar(10) DEFAULT '',
  fone varchar(20) DEFAULT '',
  inscrest varchar(30) DEFAULT '',
  cnpj varchar(20) DEFAULT '',
  site varchar(255) DEFAULT '',
  facebook varchar(255) DEFAULT '',
  id_loja int(11) NOT NULL AUTO_INCREMENT,
  config int(11) DEFAULT 0,
  hora_abertura varchar(10) DEFAULT '',
  inscrmunicipal varchar(30) DEFAULT '',
  qte_mesas int(11) DEFAULT 0,
  imprimecupom int(11) DEFAULT 0,
  numvias int(11) DEFAULT 1,
  taxaextra_condo decimal(12,2) DEFAULT 0,
  taxa_servico float DEFAULT 10,
  PRIMARY KEY (id_loja)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS usuario (
  id_usuario int(11) NOT NULL AUTO_INCREMENT,
  username varchar(50) DEFAULT '',
  nome varchar(100) DEFAULT '',
  fone varchar(20) DEFAULT '',
  email varchar(100) DEFAULT '',
  data int(11) DEFAULT 0,
  tipo int(11) DEFAULT 0,
  password varchar(50) DEFAULT '',
  ativo int(11) DEFAULT 1,
  PRIMARY KEY (id_usuario),
  KEY username (username)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS nickname (
  hostname varchar(50) NOT NULL DEFAULT '',
  apelido varchar(50) DEFAULT '',
  KEY hostname (hostname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- orders

CREATE TABLE IF NOT EXISTS pedido (
  id_pedido int(11) NOT NULL AUTO_INCREMENT,
  user_caixa varchar(50) DEFAULT '',
  user_entrega varchar(50) DEFAULT '',
  user_cozinha varchar(50) DEFAULT '',
  id_endereco int(11) DEFAULT 0,
  desconto decimal(12,2) DEFAULT 0,
  entrega decimal(12,2) DEFAULT 0,
  total decimal(12,2) DEFAULT 0,
  horario int(11) DEFAULT 0,
  pagamento int(11) DEFAULT 0,
  troco decimal(12,2) DEFAULT 0,
  status int(11) DEFAULT 0,
  limite int(11) DEFAULT 0,
  id_cliente int(11) DEFAULT 0,
  user_admin varchar(50) DEFAULT '',
  id_mesa int(11) DEFAULT 0,
  servico decimal(12,2) DEFAULT 0,
  id_caixa int(11) DEFAULT 0,
  id_entrega int(11) DEFAULT 0,
  embalagem int(11) DEFAULT 0,
  obsfinal varchar(255) DEFAULT '',
  id_admin int(11) DEFAULT 0,
  user_entrada varchar(50) DEFAULT '',
  id_entrada int(11) DEFAULT 0,
  horario_entrega int(11) DEFAULT 0,
  PRIMARY KEY (id_pedido),
  KEY idx_pedido_cliente (id_cliente, id_pedido, total, horario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS pedido_detalhe (
  id_pedidodetalhe int(11) NOT NULL AUTO_INCREMENT,
  id_pedido int(11) DEFAULT 0,
  id_cardapio int(11) DEFAULT 0,
  hora int(11) DEFAULT 0,
  qtde float DEFAULT 0,
  obs varchar(255) DEFAULT '',
  preco decimal(12,2) DEFAULT 0,
  fracao int(11) DEFAULT 1,
  comanda int(11) DEFAULT 0,
  PRIMARY KEY (id_pedidodetalhe),
  KEY id_pedido (id_pedido)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS cart (
  id_cart int(11) NOT NULL AUTO_INCREMENT,
  id_usuario int(11) DEFAULT 0,
  id_cliente int(11) DEFAULT 0,
  id_endereco int(11) DEFAULT 0,
  id_cardapio int(11) DEFAULT 0,
  qde int(11) DEFAULT 0,
  obs varchar(255) DEFAULT '',
  hora int(11) DEFAULT 0,
  preco decimal(12,2) DEFAULT 0,
  PRIMARY KEY (id_cart)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The item key of the cart rows of one item (every row of an item carries it).
CREATE SEQUENCE IF NOT EXISTS cart_item_chave START WITH 1000000000 MINVALUE 1000000000 MAXVALUE 2147483647 CYCLE;

CREATE TABLE IF NOT EXISTS transferencia (
  id_transf int(11) NOT NULL AUTO_INCREMENT,
  id_caixa int(11) DEFAULT 0,
  id_entrega int(11) DEFAULT 0,
  valor decimal(12,2) DEFAULT 0,
  horario int(11) DEFAULT 0,
  id_formapagto int(11) DEFAULT 0,
  id_pedido int(11) DEFAULT 0,
  total decimal(12,2) DEFAULT 0,
  PRIMARY KEY (id_transf),
  KEY id_pedido (id_pedido)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- customers

CREATE TABLE IF NOT EXISTS cliente (
  id_cliente int(11) NOT NULL AUTO_INCREMENT,
  nome varchar(100) DEFAULT '',
  email varchar(100) DEFAULT '',
  fone varchar(20) DEFAULT '',
  celular varchar(20) DEFAULT '',
  cadastro int(11) DEFAULT 0,
  obscliente varchar(255) DEFAULT '',
  PRIMARY KEY (id_cliente),
  KEY fone (fone),
  KEY celular (celular)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS endereco (
  id_endereco int(11) NOT NULL AUTO_INCREMENT,
  rua varchar(150) DEFAULT '',
  numero varchar(20) DEFAULT '',
  bloco varchar(20) DEFAULT '',
  apto varchar(20) DEFAULT '',
  bairro varchar(100) DEFAULT '',
  cep varchar(10) DEFAULT '',
  cidade varchar(100) DEFAULT '',
  estado varchar(2) DEFAULT '',
  id_cliente int(11) DEFAULT 0,
  bai_nu_sequencial int(11) DEFAULT 0,
  log_nu_sequencial int(11) DEFAULT 0,
  id_ruacondo int(11) DEFAULT 0,
  numruacondo varchar(20) DEFAULT '',
  ativo int(11) DEFAULT 1,
  PRIMARY KEY (id_endereco),
  KEY id_cliente (id_cliente)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS fornecedor (
  id_fornecedor int(11) NOT NULL AUTO_INCREMENT,
  id_cliente int(11) DEFAULT 0,
  cnpj varchar(30) DEFAULT '',
  insc_est varchar(30) DEFAULT '',
  PRIMARY KEY (id_fornecedor),
  KEY id_cliente (id_cliente)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- catalogue

CREATE TABLE IF NOT EXISTS tipo (
  id_tipo int(11) NOT NULL AUTO_INCREMENT,
  tipo varchar(100) DEFAULT '',
  PRIMARY KEY (id_tipo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tamanho (
  id_tamanho int(11) NOT NULL AUTO_INCREMENT,
  tamanho varchar(100) DEFAULT '',
  PRIMARY KEY (id_tamanho)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS item (
  id_item int(11) NOT NULL AUTO_INCREMENT,
  id_tipo int(11) DEFAULT 0,
  item_nome varchar(150) DEFAULT '',
  item_descricao varchar(255) DEFAULT '',
  PRIMARY KEY (id_item),
  KEY id_tipo (id_tipo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS preco (
  id_preco int(11) NOT NULL AUTO_INCREMENT,
  id_item int(11) DEFAULT 0,
  id_tamanho int(11) DEFAULT 0,
  id varchar(6) DEFAULT NULL,
  preco decimal(12,2) DEFAULT 0,
  ativo int(11) DEFAULT 1,
  PRIMARY KEY (id_preco),
  KEY id_item (id_item)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS cardapio (
  id_cardapio int(11) NOT NULL AUTO_INCREMENT,
  id_menu int(11) DEFAULT 0,
  id_preco int(11) DEFAULT 0,
  ativo int(11) DEFAULT 1,
  PRIMARY KEY (id_cardapio),
  KEY id_menu (id_menu),
  KEY id_preco (id_preco)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS menu (
  id_menu int(11) NOT NULL AUTO_INCREMENT,
  itemmenu varchar(100) DEFAULT '',
  tipomenu int(11) DEFAULT 1,
  opcoes int(11) DEFAULT 0,
  sequencia int(11) DEFAULT 0,
  PRIMARY KEY (id_menu)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS submenu (
  id_submenu int(11) NOT NULL AUTO_INCREMENT,
  id_cardapio int(11) DEFAULT 0,
  id_menu int(11) DEFAULT 0,
  max int(11) DEFAULT 0,
  PRIMARY KEY (id_submenu),
  KEY id_cardapio (id_cardapio)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- tables and tabs

CREATE TABLE IF NOT EXISTS mesa (
  id_mesa int(11) NOT NULL AUTO_INCREMENT,
  num_mesa int(11) DEFAULT 0,
  abertura_mesa int(11) DEFAULT 0,
  fechamento_mesa int(11) DEFAULT 0,
  num_pessoas int(11) DEFAULT 0,
  PRIMARY KEY (id_mesa),
  KEY num_mesa (num_mesa)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- payments and cash register

CREATE TABLE IF NOT EXISTS formapagto (
  id_formapagto int(11) NOT NULL AUTO_INCREMENT,
  id_pedido int(11) DEFAULT 0,
  valor decimal(12,2) DEFAULT 0,
  modopagto int(11) DEFAULT 0,
  id_bandeira int(11) DEFAULT 0,
  troco decimal(12,2) DEFAULT 0,
  PRIMARY KEY (id_formapagto),
  KEY id_pedido (id_pedido)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS modo_pag (
  id_modopag int(11) NOT NULL AUTO_INCREMENT,
  modo_pagamento varchar(50) DEFAULT '',
  ordem int(11) DEFAULT 0,
  mask int(11) DEFAULT 0,
  ativo int(11) DEFAULT 1,
  PRIMARY KEY (id_modopag)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS bandeira_cartaocredito (
  id_bandeira int(11) NOT NULL AUTO_INCREMENT,
  nomebandeira varchar(50) DEFAULT '',
  ativo int(11) DEFAULT 1,
  posicao int(11) DEFAULT 0,
  PRIMARY KEY (id_bandeira)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS caixa (
  id_caixa int(11) NOT NULL AUTO_INCREMENT,
  id_usuario int(11) DEFAULT 0,
  data int(11) DEFAULT 0,
  valor_abertura decimal(12,2) DEFAULT 0,
  PRIMARY KEY (id_caixa),
  KEY id_usuario (id_usuario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS fechamentocaixa (
  id_fechacaixa int(11) NOT NULL AUTO_INCREMENT,
  id_usuario int(11) DEFAULT 0,
  horario int(11) DEFAULT 0,
  abertura decimal(12,2) DEFAULT 0,
  total_cartao decimal(12,2) DEFAULT 0,
  venda_cartao decimal(12,2) DEFAULT 0,
  total_dinheiro decimal(12,2) DEFAULT 0,
  venda_dinheiro decimal(12,2) DEFAULT 0,
  PRIMARY KEY (id_fechacaixa),
  KEY id_usuario (id_usuario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS contasapagar (
  id_conta int(11) NOT NULL AUTO_INCREMENT,
  data int(11) DEFAULT 0,
  observacao text,
  valor decimal(12,2) DEFAULT 0,
  pago int(11) DEFAULT 0,
  PRIMARY KEY (id_conta)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- stock and recipes

CREATE TABLE IF NOT EXISTS estoque (
  id_estoque int(11) NOT NULL AUTO_INCREMENT,
  id_preco int(11) DEFAULT 0,
  qmin float DEFAULT 0,
  qopt float DEFAULT 0,
  quant float DEFAULT 0,
  PRIMARY KEY (id_estoque),
  KEY id_preco (id_preco)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS est_tam (
  id_esttam int(11) NOT NULL AUTO_INCREMENT,
  nome_unidade varchar(50) DEFAULT '',
  qtde_pac float DEFAULT 0,
  unidade int(11) DEFAULT 0,
  unidstr varchar(20) DEFAULT '',
  PRIMARY KEY (id_esttam)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS consumivel (
  id_consumivel int(11) NOT NULL AUTO_INCREMENT,
  id_precoitem int(11) DEFAULT 0,
  embalagem float DEFAULT 0,
  PRIMARY KEY (id_consumivel),
  KEY id_precoitem (id_precoitem)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS quant_ingrediente (
  id_quantingr int(11) NOT NULL AUTO_INCREMENT,
  id_consumivel int(11) DEFAULT 0,
  quant float DEFAULT 0,
  PRIMARY KEY (id_quantingr),
  KEY id_consumivel (id_consumivel)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS relacaoconsumiveis (
  id_relconsumiveis int(11) NOT NULL AUTO_INCREMENT,
  id_preco int(11) DEFAULT 0,
  id_quantingr int(11) DEFAULT 0,
  PRIMARY KEY (id_relconsumiveis),
  KEY id_preco (id_preco),
  KEY id_quantingr (id_quantingr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS relatorio_itens (
  id_controleitens int(11) NOT NULL AUTO_INCREMENT,
  horaitem int(11) DEFAULT 0,
  id_preco int(11) DEFAULT 0,
  preco decimal(12,2) DEFAULT 0,
  qtde float DEFAULT 0,
  PRIMARY KEY (id_controleitens),
  KEY horaitem (horaitem)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS relatorio_ingredientes (
  hora int(11) DEFAULT 0,
  id_consumivel int(11) DEFAULT 0,
  preco decimal(12,2) DEFAULT 0,
  qtde_item float DEFAULT 0,
  KEY hora (hora)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- printing

CREATE TABLE IF NOT EXISTS impressoras (
  id_impressora int(11) NOT NULL AUTO_INCREMENT,
  nome_sistema varchar(255) DEFAULT '',
  printer_name varchar(255) DEFAULT '',
  hostname varchar(100) DEFAULT '',
  path varchar(255) DEFAULT '',
  fabricante int(11) DEFAULT 0,
  modelo varchar(100) DEFAULT '',
  PRIMARY KEY (id_impressora)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS fila_impressao (
  id_filaimpressao int(11) NOT NULL AUTO_INCREMENT,
  id_prt int(11) DEFAULT 0,
  pedido int(11) DEFAULT 0,
  arquivo varchar(255) DEFAULT '',
  tipo int(11) DEFAULT 0,
  nummesa int(11) DEFAULT 0,
  comanda int(11) DEFAULT 0,
  PRIMARY KEY (id_filaimpressao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS lugar_prt (
  id_lugarprt int(11) NOT NULL AUTO_INCREMENT,
  cod_botao int(11) DEFAULT 0,
  hostname varchar(100) DEFAULT '',
  id_impressora int(11) DEFAULT 0,
  PRIMARY KEY (id_lugarprt),
  KEY hostname (hostname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- fiscal SAT

CREATE TABLE IF NOT EXISTS sat_config (
  id_satconfig int(11) NOT NULL AUTO_INCREMENT,
  regtribissqn int(11) DEFAULT 0,
  indratissqn varchar(1) DEFAULT 'N',
  cnpj_sh varchar(20) DEFAULT '',
  sign_ac text,
  codativacao varchar(255) DEFAULT '',
  PRIMARY KEY (id_satconfig)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS sat_venda (
  id_satvenda int(11) NOT NULL AUTO_INCREMENT,
  pedido int(11) DEFAULT 0,
  nomearquivo varchar(100) DEFAULT '',
  data varchar(30) DEFAULT '',
  status int(11) DEFAULT 1,
  timestamp int(11) DEFAULT 0,
  PRIMARY KEY (id_satvenda),
  KEY pedido (pedido)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS sat_item (
  id_satitem int(11) NOT NULL AUTO_INCREMENT,
  id_preco int(11) DEFAULT 0,
  origem int(11) DEFAULT 0,
  cst_icms int(11) DEFAULT 0,
  perc_icms float DEFAULT 0,
  csosn int(11) DEFAULT 0,
  cst_pis int(11) DEFAULT 0,
  perc_pis float DEFAULT 0,
  valiq_pis decimal(14,4) DEFAULT 0,
  cst_cofins int(11) DEFAULT 0,
  perc_cofins float DEFAULT 0,
  valiq_cofins decimal(14,4) DEFAULT 0,
  cean varchar(30) DEFAULT '',
  ncm varchar(15) DEFAULT '',
  cfop varchar(10) DEFAULT '',
  vitem12741 varchar(50) DEFAULT '',
  trib_fed varchar(20) DEFAULT '',
  trib_est varchar(20) DEFAULT '',
  trib_mun varchar(20) DEFAULT '',
  PRIMARY KEY (id_satitem),
  KEY id_preco (id_preco)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS sat_ncm (
  codigo varchar(15) DEFAULT '',
  ex varchar(10) DEFAULT '',
  tipo varchar(10) DEFAULT '',
  descricao text,
  nacionalfederal float DEFAULT 0,
  importadosfederal float DEFAULT 0,
  estadual float DEFAULT 0,
  municipal float DEFAULT 0,
  vigenciainicio varchar(20) DEFAULT '',
  vigenciafim varchar(20) DEFAULT '',
  chave varchar(20) DEFAULT '',
  versao varchar(20) DEFAULT '',
  fonte varchar(50) DEFAULT '',
  KEY codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS sat_codmodopag (
  id_codmodopag int(11) NOT NULL AUTO_INCREMENT,
  descricao varchar(100) DEFAULT '',
  codigo int(11) DEFAULT 0,
  PRIMARY KEY (id_codmodopag)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The payment-method codes of the SAT fiscal coupon; the program only reads them.
INSERT IGNORE INTO sat_codmodopag (id_codmodopag, descricao, codigo) VALUES
  (1, 'Dinheiro', 1),
  (2, 'Cheque', 2),
  (3, 'Cartão de Crédito', 3),
  (4, 'Cartão de Débito', 4),
  (5, 'Crédito Loja', 5),
  (6, 'Vale Alimentação', 10),
  (7, 'Vale Refeição', 11),
  (8, 'Vale Presente', 12),
  (9, 'Vale Combustível', 13),
  (10, 'Outros', 99);

CREATE TABLE IF NOT EXISTS sat_modpag (
  id_modopag int(11) DEFAULT 0,
  id_satcodmodpag int(11) DEFAULT 0,
  KEY id_modopag (id_modopag)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS sat_cred_cartao (
  id_satcred int(11) NOT NULL AUTO_INCREMENT,
  descricao varchar(100) DEFAULT '',
  cnpj varchar(20) DEFAULT '',
  codcred varchar(10) DEFAULT '',
  PRIMARY KEY (id_satcred)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS sat_cartoes (
  id_satcartoes int(11) NOT NULL AUTO_INCREMENT,
  id_modopag int(11) DEFAULT 0,
  id_cred int(11) DEFAULT 0,
  PRIMARY KEY (id_satcartoes),
  KEY id_modopag (id_modopag)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- delivery area

CREATE TABLE IF NOT EXISTS entrega (
  id_entrega int(11) NOT NULL AUTO_INCREMENT,
  bai_nu_sequencial int(11) DEFAULT 0,
  loc_nu_sequencial int(11) DEFAULT 0,
  valor decimal(12,2) DEFAULT -1,
  percentual float DEFAULT 0,
  extra decimal(12,2) DEFAULT 0,
  ativo int(11) DEFAULT 1,
  PRIMARY KEY (id_entrega),
  KEY bai_nu_sequencial (bai_nu_sequencial)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS entrega_ruas (
  id_entregaruas int(11) NOT NULL AUTO_INCREMENT,
  log_nu_sequencial int(11) DEFAULT 0,
  valor decimal(12,3) DEFAULT -1,
  ativo int(11) DEFAULT 1,
  percentual float DEFAULT 0,
  extra decimal(12,2) DEFAULT 0,
  PRIMARY KEY (id_entregaruas),
  KEY log_nu_sequencial (log_nu_sequencial)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS condominio (
  id_condominio int(11) NOT NULL AUTO_INCREMENT,
  log_nu_sequencial int(11) DEFAULT 0,
  nome_condo varchar(150) DEFAULT '',
  numero varchar(20) DEFAULT '',
  valor decimal(12,2) DEFAULT 0,
  percentual float DEFAULT 0,
  extra decimal(12,2) DEFAULT 0,
  PRIMARY KEY (id_condominio)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS rua_condominio (
  id_ruacondo int(11) NOT NULL AUTO_INCREMENT,
  id_condominio int(11) DEFAULT 0,
  nomerua varchar(150) DEFAULT '',
  PRIMARY KEY (id_ruacondo),
  KEY id_condominio (id_condominio)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------- postcode databases
-- Reference data loaded by the shop; created empty but for the states. New rows that the program
-- adds to the older layout take the largest id plus one, so its ids are not
-- auto-increment.

CREATE TABLE IF NOT EXISTS log_faixa_uf (
  ufe_sg varchar(2) NOT NULL DEFAULT '',
  ufe_no varchar(72) DEFAULT '',
  PRIMARY KEY (ufe_sg)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS log_localidade (
  loc_nu_sequencial int(11) NOT NULL,
  loc_nosub varchar(72) DEFAULT '',
  loc_no varchar(72) DEFAULT '',
  ufe_sg varchar(2) DEFAULT '',
  PRIMARY KEY (loc_nu_sequencial),
  KEY ufe_sg (ufe_sg)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS log_bairro (
  bai_nu_sequencial int(11) NOT NULL,
  ufe_sg varchar(2) DEFAULT '',
  loc_nu_sequencial int(11) DEFAULT 0,
  bai_no varchar(72) DEFAULT '',
  bai_no_abrev varchar(36) DEFAULT '',
  PRIMARY KEY (bai_nu_sequencial),
  KEY loc_nu_sequencial (loc_nu_sequencial)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS log_logradouro (
  log_nu_sequencial int(11) NOT NULL,
  ufe_sg varchar(2) DEFAULT '',
  loc_nu_sequencial int(11) DEFAULT 0,
  log_no varchar(100) DEFAULT '',
  log_nome varchar(125) DEFAULT '',
  bai_nu_sequencial_ini int(11) DEFAULT 0,
  cep varchar(8) DEFAULT '',
  log_tipo_logradouro varchar(72) DEFAULT '',
  log_no_sem_acento varchar(100) DEFAULT '',
  log_status_tipo_log varchar(1) DEFAULT 'S',
  ind_uop varchar(1) DEFAULT 'N',
  ind_gru varchar(1) DEFAULT 'N',
  log_complemento varchar(100) DEFAULT '',
  PRIMARY KEY (log_nu_sequencial),
  KEY cep (cep),
  KEY loc_nu_sequencial (loc_nu_sequencial),
  KEY bai_nu_sequencial_ini (bai_nu_sequencial_ini)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS log_faixa_bairro (
  bai_nu_sequencial int(11) NOT NULL DEFAULT 0,
  fcb_nu_ordem int(11) DEFAULT 1,
  fcb_rad_ini varchar(5) DEFAULT '',
  fcb_suf_ini varchar(3) DEFAULT '',
  fcb_rad_fim varchar(5) DEFAULT '',
  fcb_suf_fim varchar(3) DEFAULT '',
  KEY bai_nu_sequencial (bai_nu_sequencial)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS log_faixa_localidade (
  loc_nu_sequencial int(11) NOT NULL DEFAULT 0,
  loc_rad1_ini varchar(5) DEFAULT '',
  loc_suf1_ini varchar(3) DEFAULT '',
  loc_rad1_fim varchar(5) DEFAULT '',
  loc_suf1_fim varchar(3) DEFAULT '',
  KEY loc_nu_sequencial (loc_nu_sequencial)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS log_tipo_logr (
  tipologradouro varchar(72) NOT NULL DEFAULT '',
  PRIMARY KEY (tipologradouro)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS cepbr_estado (
  uf varchar(2) NOT NULL DEFAULT '',
  estado varchar(72) DEFAULT '',
  PRIMARY KEY (uf)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS cepbr_cidade (
  id_cidade int(11) NOT NULL,
  cidade varchar(100) DEFAULT '',
  uf varchar(2) DEFAULT '',
  PRIMARY KEY (id_cidade),
  KEY uf (uf)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS cepbr_bairro (
  id_bairro int(11) NOT NULL,
  bairro varchar(100) DEFAULT '',
  id_cidade int(11) DEFAULT 0,
  PRIMARY KEY (id_bairro),
  KEY id_cidade (id_cidade)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS cepbr_endereco (
  cep varchar(8) NOT NULL,
  tipo_logradouro varchar(72) DEFAULT '',
  logradouro varchar(150) DEFAULT '',
  id_cidade int(11) DEFAULT 0,
  id_bairro int(11) DEFAULT 0,
  PRIMARY KEY (cep),
  KEY id_cidade (id_cidade),
  KEY id_bairro (id_bairro)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Brazil's 27 states (the 26 and the Federal District), so that a shop
-- without a postcode base can choose its state and enter its city,
-- neighbourhoods and streets by hand. A postcode base loaded later keeps its
-- own names: the key is the state's abbreviation.
INSERT IGNORE INTO log_faixa_uf (ufe_sg, ufe_no) VALUES
  ('AC', 'Acre'),
  ('AL', 'Alagoas'),
  ('AM', 'Amazonas'),
  ('AP', 'Amapá'),
  ('BA', 'Bahia'),
  ('CE', 'Ceará'),
  ('DF', 'Distrito Federal'),
  ('ES', 'Espírito Santo'),
  ('GO', 'Goiás'),
  ('MA', 'Maranhão'),
  ('MG', 'Minas Gerais'),
  ('MS', 'Mato Grosso do Sul'),
  ('MT', 'Mato Grosso'),
  ('PA', 'Pará'),
  ('PB', 'Paraíba'),
  ('PE', 'Pernambuco'),
  ('PI', 'Piauí'),
  ('PR', 'Paraná'),
  ('RJ', 'Rio de Janeiro'),
  ('RN', 'Rio Grande do Norte'),
  ('RO', 'Rondônia'),
  ('RR', 'Roraima'),
  ('RS', 'Rio Grande do Sul'),
  ('SC', 'Santa Catarina'),
  ('SE', 'Sergipe'),
  ('SP', 'São Paulo'),
  ('TO', 'Tocantins');

-- The same states in the other postcode base's table.
INSERT IGNORE INTO cepbr_estado (uf, estado) SELECT ufe_sg, ufe_no FROM log_faixa_uf;

-- ---------------------------------------------------------------- online channels

-- Reasons offered when an online order is refused.
CREATE TABLE IF NOT EXISTS cancelonline (
  id_cancelonline int(11) NOT NULL AUTO_INCREMENT,
  motivo varchar(255) DEFAULT '',
  codigo varchar(50) DEFAULT '',
  PRIMARY KEY (id_cancelonline)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
