-- Base schema of a newly installed shop database.
CREATE TABLE IF NOT EXISTS config (
  id_config int(11) NOT NULL AUTO_INCREMENT,
  tag int(11) NOT NULL,
  valor varchar(255) DEFAULT NULL,
  PRIMARY KEY (id_config),
  KEY tag (tag)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS atualizacao (
  id_atualizacao int(11) NOT NULL AUTO_INCREMENT,
  numero int(11) NOT NULL,
  PRIMARY KEY (id_atualizacao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
