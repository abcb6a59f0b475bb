-- A Neovim session with yofind-lsp, as a user has it: open a text, wait for the server's
-- diagnostics, look at one word, put "ё" in every sure word by the server's code action,
-- write the file. What the user would see goes to the transcript, one line each.
-- Settings come from the environment: YOFIND_LSP (the server), YO_LIST (its ё-form list),
-- TEXT (the file to edit), TRANSCRIPT (where the transcript goes).
-- It ends by itself: every wait is bounded, and a watchdog ends the session after a minute.
local server = assert(os.getenv('YOFIND_LSP'), 'YOFIND_LSP')
local list = assert(os.getenv('YO_LIST'), 'YO_LIST')
local text = assert(os.getenv('TEXT'), 'TEXT')
local transcript_path = assert(os.getenv('TRANSCRIPT'), 'TRANSCRIPT')

local transcript = {}
local function say(line) table.insert(transcript, line) end
local function finish(status)
  vim.fn.writefile(transcript, transcript_path)
  if status == 0 then vim.cmd('qall!') else vim.cmd('cquit! ' .. status) end
end
local function fail(status, why)
  say('FAILED: ' .. why)
  finish(status)
end

vim.defer_fn(function() fail(9, 'the session took more than a minute') end, 60000)

local ok, err = pcall(function()
  vim.cmd('edit ' .. vim.fn.fnameescape(text))
  local bufnr = vim.api.nvim_get_current_buf()
  local client_id = vim.lsp.start_client({
    name = 'yofind',
    cmd = { server },
    root_dir = vim.fn.fnamemodify(text, ':h'),
    init_options = { yoList = list },
  })
  if not client_id then return fail(2, 'the server did not start') end
  vim.lsp.buf_attach_client(bufnr, client_id)

  if not vim.wait(20000, function() return #vim.diagnostic.get(bufnr) > 0 end, 20) then
    return fail(3, 'no diagnostics within 20 s')
  end
  local names = { 'E', 'W', 'I', 'H' }
  local diagnostics = vim.diagnostic.get(bufnr)
  table.sort(diagnostics, function(a, b) return a.lnum < b.lnum or (a.lnum == b.lnum and a.col < b.col) end)
  for _, d in ipairs(diagnostics) do
    say(string.format('diagnostic %d:%d %s %s [%s %s]', d.lnum + 1, d.col + 1, names[d.severity], d.message,
                      d.source, d.code))
  end

  local client = vim.lsp.get_client_by_id(client_id)
  -- The hover of the first diagnostic's word, as K shows it.
  local first = diagnostics[1]
  vim.api.nvim_win_set_cursor(0, { first.lnum + 1, first.col })
  local hover = client.request_sync('textDocument/hover', vim.lsp.util.make_position_params(0, client.offset_encoding),
                                    10000, bufnr)
  if not hover or hover.err or not hover.result then return fail(4, 'no hover') end
  for _, line in ipairs(vim.split(hover.result.contents.value, '\n')) do say('hover ' .. line) end

  -- The code actions over the whole text, as a visual selection of it asks for them.
  local last = vim.api.nvim_buf_line_count(bufnr)
  local params = {
    textDocument = vim.lsp.util.make_text_document_params(bufnr),
    range = { start = { line = 0, character = 0 }, ['end'] = { line = last, character = 0 } },
    context = { diagnostics = {} },
  }
  local actions = client.request_sync('textDocument/codeAction', params, 10000, bufnr)
  if not actions or actions.err or not actions.result then return fail(5, 'no code actions') end
  local every
  for _, action in ipairs(actions.result) do
    say('action ' .. action.title .. ' (' .. (action.kind or '') .. ')')
    if action.title == 'Put ё in every sure word of the document' then every = action end
  end
  if not every then return fail(6, 'no action for every sure word') end
  vim.lsp.util.apply_workspace_edit(every.edit, client.offset_encoding)
  vim.cmd('write')

  -- The server checks the text again: the sure words are gone from the diagnostics.
  vim.wait(10000, function()
    for _, d in ipairs(vim.diagnostic.get(bufnr)) do
      if d.code == 'yo-sure' then return false end
    end
    return true
  end, 20)
  local left = {}
  for _, d in ipairs(vim.diagnostic.get(bufnr)) do table.insert(left, d.code) end
  table.sort(left)
  say('after ' .. table.concat(left, ' '))

  vim.lsp.stop_client(client_id)
  vim.wait(5000, function() return vim.lsp.client_is_stopped(client_id) end, 20)
  say('stopped ' .. tostring(vim.lsp.client_is_stopped(client_id)))
  finish(0)
end)
if not ok then fail(8, tostring(err)) end
