"""Everything that lists characters, generated from tools/assets/data/characters.tsv."""
