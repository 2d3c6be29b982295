zirko_add_fuzz_replay(TARGET tokenizer CHECK CheckTokenizerInput SEEDS seeds MIN_SEEDS 101
  LIBS zirko_tokenizer_internals)
